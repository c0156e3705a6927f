#include "core/sound/WaveClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tonnix {

namespace {

constexpr quint16 FormatPcm = 1;
constexpr qsizetype ChunkHeaderSize = 8;
constexpr qsizetype PcmFormatSize = 16;
// The rates a clip can sensibly have: from half of telephone quality to far above anything a
// clip needs. Past either end the rate is forged. The resampler makes 22050 samples for every
// second of clip, so at a rate of 1 each stored sample became 22050 (14 KB of samples took
// 600 MB), and a huge rate leaves a single sample.
constexpr quint32 MinSampleRate = 4000;
constexpr quint32 MaxSampleRate = 192000;

quint16 readU16(QByteArrayView bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return quint16(quint8(bytes[at + i])); };
    return quint16(b(0) | (b(1) << 8));
}

quint32 readU32(QByteArrayView bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return quint32(quint8(bytes[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

bool hasTag(QByteArrayView bytes, qsizetype at, const char (&tag)[5])
{
    return bytes.sliced(at, 4) == QByteArrayView(tag, 4);
}

} // namespace

std::optional<WaveClip> WaveClip::parse(QByteArrayView image)
{
    if (image.size() < 12 || !hasTag(image, 0, "RIFF") || !hasTag(image, 8, "WAVE"))
        return std::nullopt;

    // A RIFF size that claims more than the image holds means the image was cut short; one that
    // claims less limits where chunks may lie (anything after it is not part of the file).
    const quint64 riffEnd = quint64(readU32(image, 4)) + 8;
    if (riffEnd > quint64(image.size()))
        return std::nullopt;
    const qsizetype end = qsizetype(riffEnd);

    WaveClip clip;
    bool haveFormat = false;
    qsizetype at = 12;
    while (end - at >= ChunkHeaderSize) {
        const quint32 size = readU32(image, at + 4);
        const qsizetype body = at + ChunkHeaderSize;
        if (quint64(size) > quint64(end - body))
            return std::nullopt;

        if (hasTag(image, at, "fmt ")) {
            if (haveFormat || size < PcmFormatSize)
                return std::nullopt;
            const quint16 format = readU16(image, body);
            const quint16 channels = readU16(image, body + 2);
            const quint32 rate = readU32(image, body + 4);
            const quint32 byteRate = readU32(image, body + 8);
            const quint16 blockAlign = readU16(image, body + 12);
            const quint16 bits = readU16(image, body + 14);
            if (format != FormatPcm || channels < 1 || channels > 2 || (bits != 8 && bits != 16)
                || rate < MinSampleRate || rate > MaxSampleRate)
                return std::nullopt;
            if (blockAlign != channels * bits / 8 || byteRate != rate * blockAlign)
                return std::nullopt;
            clip.channels = channels;
            clip.sampleRate = int(rate);
            clip.bitsPerSample = bits;
            haveFormat = true;
        } else if (hasTag(image, at, "data")) {
            // The samples only mean something once their format is known.
            if (!haveFormat || size % quint32(clip.channels * clip.bitsPerSample / 8) != 0)
                return std::nullopt;
            clip.data = image.sliced(body, qsizetype(size)).toByteArray();
            return clip;
        }
        // Chunks are padded to an even length; the pad byte of the last chunk may be missing.
        at = body + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

std::optional<double> WaveClip::claimedSeconds(QByteArrayView image)
{
    constexpr double LongestClipSeconds = 60.0;
    if (image.size() < 44 || !hasTag(image, 0, "RIFF") || !hasTag(image, 8, "WAVE")
        || !hasTag(image, 12, "fmt ") || !hasTag(image, 36, "data"))
        return std::nullopt;
    const quint32 byteRate = readU32(image, 28);
    const quint32 dataSize = readU32(image, 40);
    if (byteRate == 0 || double(dataSize) / byteRate > LongestClipSeconds)
        return std::nullopt;
    return double(dataSize) / byteRate;
}

int WaveClip::frameCount() const
{
    const int frameBytes = channels * bitsPerSample / 8;
    return frameBytes > 0 ? int(data.size() / frameBytes) : 0;
}

double WaveClip::durationSeconds() const
{
    return sampleRate > 0 ? double(frameCount()) / sampleRate : 0.0;
}

std::vector<qint16> WaveClip::toStreamSamples() const
{
    const int frames = frameCount();
    if (frames == 0 || sampleRate <= 0)
        return {};

    const auto sample = [&](int frame, int channel) -> int {
        const qsizetype at = (qsizetype(frame) * channels + channel) * (bitsPerSample / 8);
        if (bitsPerSample == 8)
            return (static_cast<int>(static_cast<quint8>(data[at])) - 128) * 256;
        return int(qint16(readU16(data, at)));
    };
    std::vector<qint16> mono(size_t(frames), 0);
    for (int f = 0; f < frames; ++f) {
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += sample(f, c);
        mono[size_t(f)] = qint16(sum / channels);
    }
    if (sampleRate == StreamSampleRate)
        return mono;

    const auto outCount = size_t(std::llround(double(frames) * StreamSampleRate / sampleRate));
    std::vector<qint16> out(std::max<size_t>(outCount, 1));
    const double step = double(sampleRate) / StreamSampleRate;
    for (size_t i = 0; i < out.size(); ++i) {
        const double pos = double(i) * step;
        const auto left = std::min(size_t(pos), mono.size() - 1);
        const auto right = std::min(left + 1, mono.size() - 1);
        const double frac = pos - double(left);
        const double value = mono[left] + (mono[right] - mono[left]) * std::clamp(frac, 0.0, 1.0);
        out[i] = qint16(std::lround(value));
    }
    return out;
}

} // namespace tonnix
