#pragma once

// What a sound test needs beside the player: clips whose every note is known, waits as a test may
// make them, and what the private sound server of tests/ui/with_private_pulse.sh says through
// pactl and /proc.

#include "support/Recording.h"
#include "support/TestWaves.h"
#include "ui/sound/ClipPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <optional>
#include <span>
#include <vector>

namespace tonnix::soundchecks {

using namespace tonnix::recording;

inline constexpr int Heard =
    2000; // far above the null sink's silence (exact zeros), far below a clip

struct PadNote {
    double hz;
    double seconds;
};
inline constexpr PadNote padNotes[] = {
    {261.63, 0.57}, {293.66, 0.51}, {329.63, 0.52}, {349.23, 0.50}};

// Waits as a test may: the game itself never does.
inline bool pause(double seconds)
{
    QTest::qWait(int(seconds * 1000));
    return true;
}

// Waits until the player's output is open, as it is a few milliseconds after the player is made
// on a local server; false when it did not open within a generous bound.
inline bool outputReady(const ClipPlayer &player)
{
    return QTest::qWaitFor([&] { return player.outputAvailable(); }, 5000);
}

// Plays a clip as the round does: a synchronous one holds the next step for the clip's length.
inline bool play(ClipPlayer &player, Clip clip, ClipMode mode)
{
    const std::chrono::milliseconds length = player.playClip(clip, mode);
    if (mode == ClipMode::Synchronous)
        QTest::qWait(int(length.count()));
    return length.count() > 0;
}

inline ClipStore testClips()
{
    ClipStore store;
    for (int pad = 1; pad <= 4; ++pad)
        store.setImage(padClip(Pad(pad)),
                       testwaves::tone(padNotes[pad - 1].hz, padNotes[pad - 1].seconds));
    store.setImage(Clip::Fail, testwaves::rumble(1.37));
    store.setImage(Clip::HighScore, testwaves::fanfare(2.02));
    return store;
}

// A clip whose every sample tells its place: sample k is 1000 + k. The null sink passes samples
// through unchanged, so the recording shows exactly which ones reached the server.
inline constexpr int CountingSamples = Rate / 2;
inline constexpr int CountingBase = 1000;

inline QByteArray countingClip()
{
    std::vector<double> samples(CountingSamples);
    for (int k = 0; k < CountingSamples; ++k)
        samples[size_t(k)] = double(CountingBase + k) / 32767.0;
    return testwaves::image(Rate, 16, samples);
}

// Runs pactl against the private server; its output, or nothing when it failed.
inline std::optional<QByteArray> pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().trimmed();
}

inline QString seconds(double s)
{
    return QString::number(s, 'f', 4);
}

// The sink inputs (playback streams) on the server, each as its lines from `pactl list
// sink-inputs`: "Corked: no", "application.name = \"Tonnix\"", ...
inline std::optional<std::vector<QStringList>> sinkInputs()
{
    const auto listing = pactl({"list", "sink-inputs"});
    if (!listing)
        return std::nullopt;
    std::vector<QStringList> inputs;
    for (const QString &line : QString::fromUtf8(*listing).split(u'\n')) {
        if (line.startsWith(u"Sink Input #"))
            inputs.emplace_back();
        else if (!inputs.empty())
            inputs.back().append(line.trimmed());
    }
    return inputs;
}

// The period the server runs the test sink at ("configured" latency), in microseconds.
inline std::optional<int> sinkPeriodUs()
{
    const auto listing = pactl({"list", "sinks"});
    if (!listing)
        return std::nullopt;
    for (const QString &line : QString::fromUtf8(*listing).split(u'\n')) {
        const auto match =
            QRegularExpression(QStringLiteral(R"(^\s*Latency: \d+ usec, configured (\d+) usec)"))
                .match(line);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return std::nullopt;
}

// How often the sound thread has gone to sleep waiting for something so far (each such wait
// ends in a wake-up), or nothing when the thread is not to be found.
inline std::optional<qint64> soundThreadWaits()
{
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(status.readAll());
        if (!text.contains(QStringLiteral("Name:\ttonnix-sound\n")))
            continue;
        const auto match =
            QRegularExpression(QStringLiteral(R"((?m)^voluntary_ctxt_switches:\s*(\d+))"))
                .match(text);
        if (match.hasMatch())
            return match.captured(1).toLongLong();
    }
    return std::nullopt;
}

// The single stream on the server; fails the test when there is none or more than one.
inline QStringList theOnlyStream()
{
    const auto inputs = sinkInputs();
    return inputs && inputs->size() == 1 ? inputs->front() : QStringList{};
}

// A table of one row for each pad.
inline void addPadRows()
{
    QTest::addColumn<int>("pad");
    for (int pad = 1; pad <= 4; ++pad)
        QTest::addRow("pad %d", pad) << pad;
}

// Plays a pad clip synchronously and checks the recording: the note from its first sample to its
// last, at its pitch, with no gap.
inline void checkPadClipHeardInFull(MonitorRecording &recording, ClipPlayer &player, int pad)
{
    const PadNote note = padNotes[pad - 1];
    const qint64 from = recording.samples();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(play(player, padClip(Pad(pad)), ClipMode::Synchronous));
    const double took = double(clock.nsecsElapsed()) / 1e9;
    QVERIFY2(took >= note.seconds - 0.005 && took < note.seconds + 0.5, qPrintable(seconds(took)));

    const qint64 span = qint64((note.seconds + 1.0) * Rate);
    QVERIFY(recording.waitFor(from + span, 5000));
    const std::vector<qint16> heard = recording.read(from, span);
    const auto first = firstAbove(heard, Heard);
    const auto last = lastAbove(heard, Heard);
    QVERIFY2(first && last, "the clip never reached the sound server");
    const std::span<const qint16> noteSamples(heard.data() + *first, *last - *first + 1);
    const double length = double(noteSamples.size()) / Rate;
    QVERIFY2(qAbs(length - note.seconds) <= 0.030,
             qPrintable(
                 QString("heard %1 s of a %2 s clip").arg(seconds(length), seconds(note.seconds))));
    QVERIFY2(longestQuiet(noteSamples, Heard) < size_t(0.005 * Rate), "the note has a gap");
    for (size_t at = 0; at + Rate / 20 <= noteSamples.size(); at += Rate / 20) {
        const double hz = pitchHz(noteSamples.subspan(at, Rate / 20));
        QVERIFY2(qAbs(hz - note.hz) < note.hz * 0.02,
                 qPrintable(QString("%1 Hz at %2 s, not %3 Hz")
                                .arg(hz)
                                .arg(seconds(double(at) / Rate))
                                .arg(note.hz)));
    }
    qInfo("started %.1f ms after the call, heard for %.4f s of %.2f s",
          (double(*first) / Rate) * 1000.0, length, note.seconds);
}

} // namespace tonnix::soundchecks
