#pragma once

// Reading back what reached the sound server: the raw recording of the null sink's monitor that
// tests/ui/with_private_pulse.sh makes (signed 16-bit little-endian mono at 22050 Hz).

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

namespace tonnix::recording {

inline constexpr int Rate = 22050;

class MonitorRecording {
public:
    QString path = qEnvironmentVariable("TONNIX_MONITOR_RECORDING");

    bool available() const { return !path.isEmpty() && QFile::exists(path); }
    qint64 samples() const { return QFile(path).size() / 2; }

    // Where the server stands in the recording now, as far as can be told: the samples written,
    // and as many more as it played since the recorder last wrote (a few milliseconds' worth,
    // the recorder's fragment; far more when the recorder lost the processor for a while on a
    // busy machine, which makes it write late, not less).
    qint64 serverPosition() const
    {
        const QFileInfo info(path);
        const qint64 sinceWriteMs =
            std::max<qint64>(0, info.lastModified().msecsTo(QDateTime::currentDateTime()));
        return info.size() / 2 + sinceWriteMs * Rate / 1000;
    }

    // The recording grows in real time; this waits (processing events) until it holds `count`
    // samples, for at most `timeoutMs`.
    bool waitFor(qint64 count, int timeoutMs) const
    {
        QElapsedTimer clock;
        clock.start();
        while (samples() < count) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
        return true;
    }

    std::vector<qint16> read(qint64 from, qint64 count) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(from * 2))
            return {};
        const QByteArray bytes = file.read(count * 2);
        std::vector<qint16> out(size_t(bytes.size() / 2));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
        return out;
    }
};

inline std::optional<size_t> firstAbove(std::span<const qint16> x, int level)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs(int(x[i])) > level)
            return i;
    return std::nullopt;
}

inline std::optional<size_t> lastAbove(std::span<const qint16> x, int level)
{
    for (size_t i = x.size(); i-- > 0;)
        if (std::abs(int(x[i])) > level)
            return i;
    return std::nullopt;
}

// The longest stretch of samples at or below `level`: a steady note has none longer than a
// fraction of a millisecond, a dropout in the stream shows as one of many milliseconds.
inline size_t longestQuiet(std::span<const qint16> x, int level)
{
    size_t longest = 0, run = 0;
    for (qint16 s : x) {
        run = std::abs(int(s)) <= level ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The frequency of a steady tone, from its rising zero crossings.
inline double pitchHz(std::span<const qint16> x)
{
    std::optional<size_t> first;
    size_t last = 0;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            if (!first)
                first = i;
            else
                ++crossings;
            last = i;
        }
    }
    return first && last > *first ? double(crossings) * Rate / double(last - *first) : 0.0;
}

// The power of one frequency in a Hann-windowed stretch (Goertzel).
inline double power(std::span<const qint16> x, double hz)
{
    const double w = 2 * std::numbers::pi * hz / Rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    const double n = double(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / (n - 1));
        const double s0 = x[i] / 32768.0 * hann + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

template <typename Probes>
double strongest(std::span<const qint16> x, const Probes &probes)
{
    double best = 0;
    for (double hz : probes)
        best = std::max(best, power(x, hz));
    return best;
}

} // namespace tonnix::recording
