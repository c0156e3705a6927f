// libFuzzer target: any bytes as a clip. The reader must refuse what it cannot read without
// reading past the image, and what it accepts must convert to the stream in bounded memory with
// the length its header claims.

#include "core/sound/WaveClip.h"

#include <QByteArrayView>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using tonnix::StreamSampleRate;
using tonnix::WaveClip;

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fuzz_wave_clip: %s\n", what);
    std::abort();
}

void check(bool ok, const char *what)
{
    if (!ok)
        fault(what);
}

quint32 u32At(QByteArrayView image, qsizetype at)
{
    const auto b = [&](qsizetype i) { return quint32(quint8(image[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

bool plainLayout(QByteArrayView image)
{
    return image.size() >= 44 && image.sliced(12, 4) == "fmt " && u32At(image, 16) == 16
           && image.sliced(36, 4) == "data";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    // A copy of exactly this size, so that a read past its end is caught.
    const QByteArray image(reinterpret_cast<const char *>(bytes), qsizetype(size));

    const std::optional<double> claimed = WaveClip::claimedSeconds(image);
    if (claimed)
        check(*claimed >= 0.0 && *claimed <= 60.0, "a claimed length beyond a minute");

    const std::optional<WaveClip> clip = WaveClip::parse(image);
    if (!clip)
        return 0;

    check(clip->channels == 1 || clip->channels == 2, "a channel count other than 1 or 2");
    check(clip->bitsPerSample == 8 || clip->bitsPerSample == 16, "a sample size not 8 or 16");
    check(clip->sampleRate >= 4000 && clip->sampleRate <= 192000, "a sample rate out of range");
    const int frameBytes = clip->channels * clip->bitsPerSample / 8;
    check(clip->data.size() % frameBytes == 0, "samples that end in part of a frame");
    check(clip->data.size() <= image.size() - 44, "more samples than the image holds");
    check(QByteArrayView(image).indexOf(clip->data) >= 0, "samples that are not the image's");
    check(qsizetype(clip->frameCount()) * frameBytes == clip->data.size(), "a wrong frame count");

    // The plainest layout says the same length through both readings.
    if (plainLayout(image) && claimed) {
        check(std::abs(*claimed - clip->durationSeconds()) < 1e-9,
              "the header's length and the clip's differ");
    }

    const std::vector<qint16> samples = clip->toStreamSamples();
    const double expected = double(clip->frameCount()) * StreamSampleRate / clip->sampleRate;
    if (clip->frameCount() == 0) {
        check(samples.empty(), "samples made from none");
    } else {
        check(std::abs(double(samples.size()) - expected) <= 1.0,
              "a converted clip of another length");
    }
    if (clip->sampleRate == StreamSampleRate && clip->channels == 1 && clip->bitsPerSample == 16) {
        check(samples.size() * 2 == size_t(clip->data.size()), "samples lost or added");
        for (size_t i = 0; i < samples.size(); ++i) {
            check(samples[i] == qFromLittleEndian<qint16>(clip->data.constData() + 2 * i),
                  "samples in the stream's own format changed");
        }
    }
    return 0;
}
