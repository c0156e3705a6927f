#pragma once

// WAVE images made in the tests, so that the player's behaviour is checked against clips whose
// content is known exactly, whatever the program's own recordings sound like.

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace tonnix::testwaves {

// A RIFF WAVE image in the plainest layout; samples run from -1 to 1.
inline QByteArray image(int rate, int bits, const std::vector<double> &samples)
{
    const int bytesPerSample = bits / 8;
    const auto dataSize = quint32(samples.size() * size_t(bytesPerSample));
    QByteArray out;
    const auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    u32(36 + dataSize);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(rate));
    u32(quint32(rate * bytesPerSample));
    u16(quint16(bytesPerSample));
    u16(quint16(bits));
    out.append("data");
    u32(dataSize);
    for (double s : samples) {
        const double v = std::clamp(s, -1.0, 1.0);
        if (bits == 8)
            out.append(char(quint8(std::lround(128 + v * 127))));
        else
            u16(quint16(qint16(std::lround(v * 32767))));
    }
    return out;
}

inline std::vector<double> render(int rate, double seconds, const std::function<double(double)> &at)
{
    std::vector<double> samples(size_t(std::lround(seconds * rate)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = at(double(i) / rate);
    return samples;
}

// A steady note that starts and stops at full level, so its length can be read off a recording
// to the sample.
inline QByteArray tone(double hz, double seconds, int rate = 22050, int bits = 16)
{
    return image(rate, bits, render(rate, seconds, [hz](double t) {
                     return 0.5 * std::sin(2 * std::numbers::pi * hz * t);
                 }));
}

// Frequencies that no C or G of any octave comes near: the rumble's own.
inline constexpr double RumbleProbes[] = {170.0, 205.0, 460.0};
// C and G above middle C: the fanfare's own, far above the rumble.
inline constexpr double FanfareProbes[] = {1046.5, 1568.0, 2093.0};

// An unpitched low rumble, 8-bit at 11025 Hz like the program's failure clip: many partials
// between 100 and 650 Hz at unrelated frequencies.
inline QByteArray rumble(double seconds)
{
    static constexpr double partials[] = {113, 151, 170, 188, 205, 233, 271, 307,
                                          347, 383, 419, 460, 503, 547, 599, 641};
    return image(11025, 8, render(11025, seconds, [](double t) {
                     double v = 0;
                     int k = 0;
                     for (double hz : partials)
                         v += std::sin(2 * std::numbers::pi * hz * t + 0.7 * k++);
                     return 0.6 * v / 6.0;
                 }));
}

// Two chords of C and G an octave apart, alternating every 42 ms, 8-bit at 22050 Hz. Each chord
// fades in and out over 3 ms: a hard switch would click, and a click has energy everywhere,
// also where only the rumble should be heard.
inline QByteArray fanfare(double seconds)
{
    return image(22050, 8, render(22050, seconds, [](double t) {
                     constexpr double chord = 0.042;
                     constexpr double fade = 0.003;
                     const double into = std::fmod(t, chord);
                     const double edge = std::min(into, chord - into);
                     const double level =
                         edge >= fade ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade);
                     const double base = int(t / chord) % 2 == 0 ? 1046.5 : 1568.0;
                     return level
                            * (0.3 * std::sin(2 * std::numbers::pi * base * t)
                               + 0.3 * std::sin(2 * std::numbers::pi * base * 2 * t));
                 }));
}

} // namespace tonnix::testwaves
