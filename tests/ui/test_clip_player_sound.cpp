// The clip player against a real sound server: run by tests/ui/with_private_pulse.sh, which
// starts a private PulseAudio whose default sink is a null sink, and records that sink's monitor.
// The clips are made here, so that what must be heard is known exactly.

#include "core/game/PadFlash.h"
#include "core/sound/SoundOption.h"
#include "support/Recording.h"
#include "support/TestWaves.h"
#include "ui/sound/ClipPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

using namespace tonnix;
using namespace tonnix::recording;

namespace {

constexpr int Heard = 2000; // far above the null sink's silence (exact zeros), far below a clip

struct PadNote {
    double hz;
    double seconds;
};
constexpr PadNote padNotes[] = {{261.63, 0.57}, {293.66, 0.51}, {329.63, 0.52}, {349.23, 0.50}};

// Waits as a test may: the game itself never does.
bool pause(double seconds)
{
    QTest::qWait(int(seconds * 1000));
    return true;
}

// Plays a clip as the round does: a synchronous one holds the next step for the clip's length.
bool play(ClipPlayer &player, Clip clip, ClipMode mode)
{
    const std::chrono::milliseconds length = player.playClip(clip, mode);
    if (mode == ClipMode::Synchronous)
        QTest::qWait(int(length.count()));
    return length.count() > 0;
}

ClipStore testClips()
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
constexpr int CountingSamples = Rate / 2;
constexpr int CountingBase = 1000;

QByteArray countingClip()
{
    std::vector<double> samples(CountingSamples);
    for (int k = 0; k < CountingSamples; ++k)
        samples[size_t(k)] = double(CountingBase + k) / 32767.0;
    return testwaves::image(Rate, 16, samples);
}

// Runs pactl against the private server; its output, or nothing when it failed.
std::optional<QByteArray> pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().trimmed();
}

QString seconds(double s)
{
    return QString::number(s, 'f', 4);
}

// The sink inputs (playback streams) on the server, each as its lines from `pactl list
// sink-inputs`: "Corked: no", "application.name = \"Tonnix\"", ...
std::optional<std::vector<QStringList>> sinkInputs()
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
std::optional<int> sinkPeriodUs()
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
std::optional<qint64> soundThreadWaits()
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
QStringList theOnlyStream()
{
    const auto inputs = sinkInputs();
    return inputs && inputs->size() == 1 ? inputs->front() : QStringList{};
}

} // namespace

class ClipPlayerSoundTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void whenTheSinkInUseGoesAwayTheClipsGoToTheNewDefault();
    void theOutputIsTheServersDefaultSink();
    void theStreamShowsInTheMixerAsTheGame_data();
    void theStreamShowsInTheMixerAsTheGame();
    void aNoteStartsAtTheServerRightAfterItsCall_data();
    void aNoteStartsAtTheServerRightAfterItsCall();
    void aSynchronousPadClipSoundsItsPitchForItsWholeLength_data();
    void aSynchronousPadClipSoundsItsPitchForItsWholeLength();
    void theProgramsOwnPadClipsSoundAtTheirPitchForTheirWholeLength_data();
    void theProgramsOwnPadClipsSoundAtTheirPitchForTheirWholeLength();
    void aClipAfterAQuietSpellStillSoundsInFull();
    void theSoundThreadSleepsWhileTheStreamPlays();
    void theServerRunsAtAShortPeriodForTheGame();
    void everySampleOfAClipReachesTheServerInOrder_data();
    void everySampleOfAClipReachesTheServerInOrder();
    void aPadLightsAtOnceOnARestingOutput();
    void theFanfareCutsOffTheFailureClipWhenItStarts();
    void playersDestroyedWhileTheirClipsPlayLeaveNoStreamBehind();
    // Last: it ends the sound server and starts another.
    void whenTheSoundServerGoesAwayClipsKeepTheGamesPaceUntilAServerIsBack();

private:
    // Plays a pad clip synchronously and checks the recording: the note from its first sample to
    // its last, at its pitch, with no gap.
    void checkPadClipHeardInFull(ClipPlayer &player, int pad);

    MonitorRecording recording;
};

void ClipPlayerSoundTest::initTestCase()
{
    QVERIFY2(recording.available(), "run me through tests/ui/with_private_pulse.sh");
}

void ClipPlayerSoundTest::theOutputIsTheServersDefaultSink()
{
    ClipPlayer player(testClips());
    QVERIFY(player.outputAvailable());
    QCOMPARE(player.outputSink(), QStringLiteral("tonnix_test"));
}

void ClipPlayerSoundTest::theStreamShowsInTheMixerAsTheGame_data()
{
    QTest::addColumn<QString>("property");
    QTest::newRow("the game's name") << R"(application.name = "Tonnix")";
    QTest::newRow("its icon, by the application id")
        << R"(application.icon_name = "example.norvane.Tonnix")";
    QTest::newRow("what it plays") << R"(media.name = "Game sounds")";
    // Desktops give game sounds their own volume and keep them out of ducking.
    QTest::newRow("a game's role") << R"(media.role = "game")";
}

void ClipPlayerSoundTest::theStreamShowsInTheMixerAsTheGame()
{
    QFETCH(QString, property);
    ClipPlayer player(testClips());
    QVERIFY(player.outputAvailable());
    // The streams of players destroyed just before may take a moment to leave the server.
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs().value_or(std::vector<QStringList>{}).size(), size_t(1),
                              5000);
    const QStringList stream = theOnlyStream();
    QVERIFY2(stream.contains(property), qPrintable(stream.join(u'\n')));
}

void ClipPlayerSoundTest::aNoteStartsAtTheServerRightAfterItsCall_data()
{
    QTest::addColumn<bool>("afterAQuietSpell");
    QTest::newRow("while the stream runs") << false;
    QTest::newRow("after a quiet spell, when the stream rests") << true;
}

void ClipPlayerSoundTest::aNoteStartsAtTheServerRightAfterItsCall()
{
    QFETCH(bool, afterAQuietSpell);
    ClipPlayer player(testClips());
    QVERIFY(play(player, padClip(Pad(4)), ClipMode::Synchronous));
    if (afterAQuietSpell)
        QTRY_VERIFY_WITH_TIMEOUT(player.outputResting(), ClipPlayer::RestAfterMs + 5000);
    else
        QVERIFY(pause(0.2));

    for (int pad = 1; pad <= 4; ++pad) {
        // The server's position at the call, told from the recording to within the recorder's
        // fragment of a few milliseconds. A note queued behind what the server holds ahead, or
        // behind a wait for the stream, starts a second or more late; one on time a few
        // milliseconds after the call (bench/bench_sound_latency has the exact figures), but up
        // to 80 ms seen on two cores busy with the other tests, so the bound is a quarter of a
        // second. The note is looked for from what was recorded then.
        const qint64 from = recording.samples();
        const qint64 callAt = recording.serverPosition();
        QVERIFY(play(player, padClip(Pad(pad)), ClipMode::Asynchronous));
        const qint64 span = qint64(0.3 * Rate) + (callAt - from);
        QVERIFY(recording.waitFor(from + span, 5000));
        const auto first = firstAbove(recording.read(from, span), Heard);
        QVERIFY2(first, "the clip never reached the sound server");
        const double delay = double(from + qint64(*first) - callAt) / Rate;
        QVERIFY2(
            delay < 0.250,
            qPrintable(QString("pad %1 started %2 s after the call").arg(pad).arg(seconds(delay))));
        QVERIFY(pause(padNotes[pad - 1].seconds));
    }
}

void ClipPlayerSoundTest::aSynchronousPadClipSoundsItsPitchForItsWholeLength_data()
{
    QTest::addColumn<int>("pad");
    for (int pad = 1; pad <= 4; ++pad)
        QTest::addRow("pad %d", pad) << pad;
}

void ClipPlayerSoundTest::aSynchronousPadClipSoundsItsPitchForItsWholeLength()
{
    QFETCH(int, pad);
    ClipPlayer player(testClips());
    QVERIFY(player.outputAvailable());
    checkPadClipHeardInFull(player, pad);
}

void ClipPlayerSoundTest::theProgramsOwnPadClipsSoundAtTheirPitchForTheirWholeLength_data()
{
    aSynchronousPadClipSoundsItsPitchForItsWholeLength_data();
}

void ClipPlayerSoundTest::theProgramsOwnPadClipsSoundAtTheirPitchForTheirWholeLength()
{
    QFETCH(int, pad);
    ClipPlayer player;
    const StoredClip &clip = player.clips().clip(padClip(Pad(pad)));
    QVERIFY(clip.playable());

    const qint64 from = recording.samples();
    QVERIFY(play(player, padClip(Pad(pad)), ClipMode::Synchronous));
    const qint64 span = qint64((clip.durationSeconds + 1.0) * Rate);
    QVERIFY(recording.waitFor(from + span, 5000));
    const std::vector<qint16> heard = recording.read(from, span);
    // These notes die away to nothing, so their ends are found by the first and last sample
    // that is not silence at all: the null sink passes samples through bit for bit.
    const auto first = firstAbove(heard, 0);
    const auto last = lastAbove(heard, 0);
    QVERIFY2(first && last, "the clip never reached the sound server");
    const double length = double(*last - *first + 1) / Rate;
    QVERIFY2(qAbs(length - clip.durationSeconds) <= 0.030,
             qPrintable(QString("heard %1 s of a %2 s clip")
                            .arg(seconds(length), seconds(clip.durationSeconds))));

    // While the note is loud, its own pitch is the strongest of the four pads' pitches.
    constexpr size_t Block = 2048;
    for (size_t at = *first; at + Block <= *first + size_t(0.3 * Rate); at += Block / 2) {
        const std::span<const qint16> block(heard.data() + at, Block);
        int strongestPad = 0;
        double best = -1;
        for (int other = 1; other <= 4; ++other) {
            const double p = power(block, padNotes[other - 1].hz);
            if (p > best) {
                best = p;
                strongestPad = other;
            }
        }
        QCOMPARE(strongestPad, pad);
    }
}

void ClipPlayerSoundTest::aClipAfterAQuietSpellStillSoundsInFull()
{
    ClipPlayer player(testClips());
    QVERIFY(play(player, padClip(Pad(2)), ClipMode::Synchronous));
    QTRY_VERIFY_WITH_TIMEOUT(player.outputResting(), ClipPlayer::RestAfterMs + 5000);
    // Resting means corked at the server, which then neither mixes nor wakes up for the game.
    QTRY_VERIFY_WITH_TIMEOUT(theOnlyStream().contains(QStringLiteral("Corked: yes")), 5000);
    checkPadClipHeardInFull(player, 1);
    QVERIFY(!player.outputResting());
}

void ClipPlayerSoundTest::theSoundThreadSleepsWhileTheStreamPlays()
{
    // The server may ask for more every period (400 times a second) although seconds of silence
    // are queued, and the sound thread wakes for every request. With nothing to do, it wakes a
    // few times a second: while a clip plays, while the silence after it runs, and between two
    // clips a game's pace apart.
    ClipPlayer player(testClips());
    QVERIFY(play(player, Clip::HighScore, ClipMode::Asynchronous));
    QVERIFY(pause(0.3));
    const auto before = soundThreadWaits();
    QVERIFY2(before, "the sound thread was not found");
    QElapsedTimer counted;
    counted.start();
    for (int pad = 1; pad <= 4; ++pad)
        QVERIFY(play(player, padClip(Pad(pad)), ClipMode::Synchronous));
    QVERIFY(pause(0.5));
    const double perSecond = double(*soundThreadWaits() - *before) * 1000.0 / counted.elapsed();
    QVERIFY(!player.outputResting());
    qInfo("%.1f wake-ups/s", perSecond);
    QVERIFY2(perSecond < 40, qPrintable(QString("%1 wake-ups a second").arg(perSecond)));
}

void ClipPlayerSoundTest::checkPadClipHeardInFull(ClipPlayer &player, int pad)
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

void ClipPlayerSoundTest::theServerRunsAtAShortPeriodForTheGame()
{
    // The harness's recorder asks the server for a period of about 10 ms; a note could be up to
    // that late. The game's stream asks for a far shorter one.
    const auto before = sinkPeriodUs();
    QVERIFY(before);
    QVERIFY2(*before > 5000, qPrintable(QString::number(*before)));
    ClipPlayer player(testClips());
    QVERIFY(play(player, padClip(Pad(1)), ClipMode::Synchronous));
    QTRY_VERIFY_WITH_TIMEOUT(sinkPeriodUs().value_or(0) > 0 && *sinkPeriodUs() <= 5000, 5000);
}

void ClipPlayerSoundTest::everySampleOfAClipReachesTheServerInOrder_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("the first clip of a new player") << "nothing";
    QTest::newRow("a clip on a running stream") << "a note";
    QTest::newRow("a clip that wakes a resting stream") << "a quiet spell";
    QTest::newRow("a clip that cuts off a longer one") << "the fanfare";
}

void ClipPlayerSoundTest::everySampleOfAClipReachesTheServerInOrder()
{
    QFETCH(QString, before);
    ClipStore clips = testClips();
    clips.setImage(padClip(Pad(1)), countingClip());
    ClipPlayer player(std::move(clips));
    QVERIFY(player.outputAvailable());
    if (before == u"a note") {
        QVERIFY(play(player, padClip(Pad(2)), ClipMode::Synchronous));
        QVERIFY(pause(0.2));
    } else if (before == u"a quiet spell") {
        QVERIFY(play(player, padClip(Pad(2)), ClipMode::Synchronous));
        QTRY_VERIFY_WITH_TIMEOUT(player.outputResting(), ClipPlayer::RestAfterMs + 5000);
    } else if (before == u"the fanfare") {
        QVERIFY(play(player, Clip::HighScore, ClipMode::Asynchronous));
        QVERIFY(pause(0.3));
    }

    // A clip that starts at once may land a little before the recording's length at the call.
    const qint64 from = std::max<qint64>(0, recording.samples() - Rate / 5);
    QVERIFY(play(player, padClip(Pad(1)), ClipMode::Synchronous));
    const qint64 span = qint64(1.5 * Rate);
    QVERIFY(recording.waitFor(from + span, 5000));
    const std::vector<qint16> heard = recording.read(from, span);
    // Where the counting begins: no note, fanfare or silence has three samples in a row that
    // each count one up from the one before.
    const auto counting = [](const qint16 *at) {
        return at[0] >= CountingBase && at[0] < CountingBase + CountingSamples && at[1] == at[0] + 1
               && at[2] == at[0] + 2;
    };
    auto first = heard.end();
    for (auto at = heard.begin(); heard.end() - at >= 3 && first == heard.end(); ++at) {
        if (counting(&*at))
            first = at;
    }
    QVERIFY2(first != heard.end(), "the clip never reached the sound server");
    QVERIFY2(*first == CountingBase,
             qPrintable(QString("its first %1 samples were lost").arg(*first - CountingBase)));
    QVERIFY(heard.end() - first >= CountingSamples);
    for (int k = 0; k < CountingSamples; ++k) {
        if (first[k] != CountingBase + k)
            QFAIL(
                qPrintable(QString("sample %1 arrived as %2").arg(k).arg(first[k] - CountingBase)));
    }
    // And nothing of the clip before it is heard after it.
    QVERIFY(std::all_of(first + CountingSamples, heard.end(), [](qint16 s) { return s == 0; }));
}

void ClipPlayerSoundTest::aPadLightsAtOnceOnARestingOutput()
{
    struct Surface : PadSurface {
        ClipPlayer *player = nullptr;
        std::optional<bool> restingWhenLit;
        void drawPadLit(Pad) override { restingWhenLit = player->outputResting(); }
        void drawPadNormal(Pad) override {}
    } surface;

    ClipPlayer player(testClips());
    surface.player = &player;
    const SoundOption sound{Sound::On};
    PadFlash flash(surface, player, sound);
    QVERIFY(play(player, padClip(Pad(2)), ClipMode::Synchronous));
    QTRY_VERIFY_WITH_TIMEOUT(player.outputResting(), ClipPlayer::RestAfterMs + 5000);

    // Nothing waits for the output before the light: the note follows it within a period or
    // two (aNoteStartsAtTheServerRightAfterItsCall), and the light is not held back for it.
    QElapsedTimer lightAfter;
    lightAfter.start();
    const std::chrono::milliseconds length = flash.begin(Pad::TopRight);
    QCOMPARE(surface.restingWhenLit, std::optional<bool>(true));
    QTest::qWait(int(length.count()));
    flash.end();
    QVERIFY(!player.outputResting());
    const qint64 from = recording.samples() - qint64(Rate) * lightAfter.elapsed() / 1000;
    QVERIFY(recording.waitFor(from + Rate, 5000));
    QVERIFY2(firstAbove(recording.read(from, Rate), Heard), "the note never reached the server");
}

void ClipPlayerSoundTest::theFanfareCutsOffTheFailureClipWhenItStarts()
{
    constexpr double FailSeconds = 1.37;
    constexpr double FanfareSeconds = 2.02;
    constexpr double FanfareAfter = 0.4;

    ClipPlayer player(testClips());
    QVERIFY(player.outputAvailable());

    const qint64 from = recording.samples();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(play(player, Clip::Fail, ClipMode::Asynchronous));
    const qint64 failCalled = clock.nsecsElapsed();
    QVERIFY(pause(FanfareAfter));
    const qint64 fanfareCalled = clock.nsecsElapsed();
    QVERIFY(play(player, Clip::HighScore, ClipMode::Asynchronous));
    QCOMPARE(player.currentClip(), Clip::HighScore);
    const double switchAfter = double(fanfareCalled - failCalled) / 1e9;
    // Otherwise the rumble would have ended by itself and nothing would be shown.
    QVERIFY(switchAfter < FailSeconds - 0.3);

    const qint64 span = qint64((FanfareAfter + FanfareSeconds + 1.0) * Rate);
    QVERIFY(recording.waitFor(from + span, 8000));
    const std::vector<qint16> heard = recording.read(from, span);
    const auto onset = firstAbove(heard, Heard);
    QVERIFY2(onset, "the failure clip never reached the sound server");

    // Where the switch must be heard, from the rumble's first sample on.
    const double switchAt = double(*onset) / Rate + switchAfter;
    constexpr size_t Window = Rate / 25; // 40 ms: fine enough in time, sharp enough in pitch
    constexpr size_t Hop = Rate / 200;
    struct Frame {
        double centre;
        double rumble;
        double fanfare;
    };
    std::vector<Frame> frames;
    for (size_t at = *onset; at + Window <= heard.size(); at += Hop) {
        const std::span<const qint16> window(heard.data() + at, Window);
        frames.push_back({double(at + Window / 2) / Rate,
                          strongest(window, testwaves::RumbleProbes),
                          strongest(window, testwaves::FanfareProbes)});
    }
    const auto median = [&frames](double from, double to, double Frame::*field) {
        std::vector<double> values;
        for (const Frame &f : frames)
            if (f.centre >= from && f.centre <= to)
                values.push_back(f.*field);
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    const double onsetAt = double(*onset) / Rate;
    const double rumbleLevel = median(onsetAt + 0.05, switchAt - 0.05, &Frame::rumble);
    const double fanfareLevel = median(switchAt + 0.1, switchAt + 1.0, &Frame::fanfare);
    QVERIFY(rumbleLevel > 0);
    QVERIFY(fanfareLevel > 0);

    double rumbleEnd = 0;
    double fanfareBegin = -1;
    for (const Frame &f : frames) {
        if (f.rumble > 0.1 * rumbleLevel)
            rumbleEnd = f.centre;
        if (fanfareBegin < 0 && f.fanfare > 0.1 * fanfareLevel)
            fanfareBegin = f.centre;
    }
    // The rumble is not heard again once the fanfare has begun: it was cut off, not mixed in,
    // and its own end (1.37 s after its start) never comes. The cut is sharp; when it is heard
    // depends on where the sink's 20 ms pull steps fall for each of the two clips.
    QVERIFY2(qAbs(rumbleEnd - fanfareBegin) < 0.015,
             qPrintable(QString("rumble ends at %1 s, fanfare begins at %2 s")
                            .arg(seconds(rumbleEnd - onsetAt), seconds(fanfareBegin - onsetAt))));
    QVERIFY2(qAbs(fanfareBegin - switchAt) < 0.060,
             qPrintable(QString("fanfare begins at %1 s, switch at %2 s")
                            .arg(seconds(fanfareBegin - onsetAt), seconds(switchAt - onsetAt))));
    qInfo("switch called %.4f s after the rumble; heard: rumble ends %.4f s, fanfare begins %.4f s",
          switchAfter, rumbleEnd - onsetAt, fanfareBegin - onsetAt);
}

void ClipPlayerSoundTest::whenTheSinkInUseGoesAwayTheClipsGoToTheNewDefault()
{
    // Headphones unplugged: their sink disappears and the server picks another default.
    const auto module = pactl({"load-module", "module-null-sink", "sink_name=tonnix_second"});
    QVERIFY(module);
    bool unloaded = false;
    auto restore = qScopeGuard([&] {
        pactl({"set-default-sink", "tonnix_test"});
        if (!unloaded)
            pactl({"unload-module", QString::fromLatin1(*module)});
    });
    QVERIFY(pactl({"set-default-sink", "tonnix_second"}));

    ClipPlayer player(testClips());
    QCOMPARE(player.outputSink(), QStringLiteral("tonnix_second"));

    unloaded = bool(pactl({"unload-module", QString::fromLatin1(*module)}));
    QVERIFY(unloaded);
    QTRY_COMPARE_WITH_TIMEOUT(pactl({"get-default-sink"}).value_or(QByteArray()),
                              QByteArray("tonnix_test"), 5000);
    checkPadClipHeardInFull(player, 3);
    QCOMPARE(player.outputSink(), QStringLiteral("tonnix_test"));
}

void ClipPlayerSoundTest::playersDestroyedWhileTheirClipsPlayLeaveNoStreamBehind()
{
    // A player goes away with the main window, in the middle of whatever it plays; the sound
    // thread must not touch it afterwards, and the server must not keep its stream.
    for (int i = 0; i < 20; ++i) {
        ClipPlayer player(testClips());
        QVERIFY(player.outputAvailable());
        QVERIFY(play(player, i % 2 ? Clip::HighScore : Clip::Fail, ClipMode::Asynchronous));
        QVERIFY(pause(0.005 * (i % 5)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs().value_or(std::vector<QStringList>(1)).size(), size_t(0),
                              5000);
}

void ClipPlayerSoundTest::whenTheSoundServerGoesAwayClipsKeepTheGamesPaceUntilAServerIsBack()
{
    const QString restartServer = qEnvironmentVariable("TONNIX_PULSE_RESTART");
    QVERIFY2(!restartServer.isEmpty(), "run me through tests/ui/with_private_pulse.sh");

    ClipPlayer player(testClips());
    QVERIFY(player.outputAvailable());
    QVERIFY(play(player, Clip::HighScore, ClipMode::Asynchronous));

    QVERIFY(pactl({"exit"}));
    QTRY_VERIFY_WITH_TIMEOUT(!player.outputAvailable(), 5000);

    for (int pad = 1; pad <= 2; ++pad) {
        QElapsedTimer clock;
        clock.start();
        const std::chrono::milliseconds length =
            player.playClip(padClip(Pad(pad)), ClipMode::Synchronous);
        const double took = double(clock.nsecsElapsed()) / 1e9;
        QCOMPARE(length.count(),
                 qint64(std::ceil(player.clips().clip(padClip(Pad(pad))).durationSeconds * 1000)));
        QVERIFY2(took < 0.5, qPrintable(seconds(took)));
        QCOMPARE(player.currentClip(), padClip(Pad(pad)));
        QVERIFY(!player.outputAvailable());
    }

    // The server comes back (the desktop restarted it): a later clip finds it.
    QCOMPARE(QProcess::execute(QStringLiteral("bash"), {restartServer}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(pactl({"info"}).has_value(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(player.playClip(padClip(Pad(1)), ClipMode::Asynchronous).count() > 0
                                 && player.outputAvailable(),
                             ClipPlayer::ReopenIntervalMs + 5000);
    QCOMPARE(player.outputSink(), QStringLiteral("tonnix_test"));
    QVERIFY(theOnlyStream().contains(QStringLiteral("Corked: no")));
}

QTEST_MAIN(ClipPlayerSoundTest)
#include "test_clip_player_sound.moc"
