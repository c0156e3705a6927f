#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace tonnix {

// The output stream that every clip is converted to, once, when it is loaded.
inline constexpr int StreamSampleRate = 22050;

// A RIFF WAVE image in the plainest layout: a 16-byte `fmt ` chunk for uncompressed PCM, mono,
// then the `data` chunk. parse() also accepts other chunks before `data` and stereo, but nothing
// that is not PCM, and no sample rate outside 4000..192000 Hz.
struct WaveClip {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    QByteArray data; // the data chunk as stored

    static std::optional<WaveClip> parse(QByteArrayView image);
    // How long an image that parse() refuses (cut short, or not PCM) says it lasts, read from
    // the plainest layout's header alone: `fmt ` at 12 with its byte rate, `data` at 36 with
    // its size. Nothing for an image without that header or with a length past a minute, which
    // is no clip of ours but a damaged size.
    static std::optional<double> claimedSeconds(QByteArrayView image);

    int frameCount() const;
    double durationSeconds() const;

    // The clip as signed 16-bit mono samples at StreamSampleRate (8-bit samples are unsigned and
    // are re-centred; other rates are resampled linearly).
    std::vector<qint16> toStreamSamples() const;
};

} // namespace tonnix
