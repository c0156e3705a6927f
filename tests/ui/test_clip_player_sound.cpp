// The clip player against a real sound server, PulseAudio or PipeWire's PulseAudio server: run by
// tests/ui/with_private_pulse.sh, which starts a private server whose default sink is a null sink,
// and records that sink's monitor. The clips are made here, so that what must be heard is known
// exactly: each note starts at once, sounds whole and at its pitch, and is cut off as the game
// asks.
#include "core/game/PadFlash.h"
#include "core/sound/SoundOption.h"
#include "support/Recording.h"
#include "support/SoundChecks.h"
#include "support/TestWaves.h"
#include "ui/sound/ClipPlayer.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <cmath>

using namespace tonnix;
using namespace tonnix::recording;
using namespace tonnix::soundchecks;

namespace {

// Checks that the counting clip (see countingClip()) is heard in what was recorded, every sample
// in order from its first, and nothing after it.
void checkCountingClipHeardWhole(const std::vector<qint16> &heard)
{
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

} // namespace

class ClipPlayerSoundTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aNoteStartsAtTheServerRightAfterItsCall_data();
    void aNoteStartsAtTheServerRightAfterItsCall();
    void aSynchronousPadClipSoundsItsPitchForItsWholeLength_data();
    void aSynchronousPadClipSoundsItsPitchForItsWholeLength();
    void aClipAfterAQuietSpellStillSoundsInFull();
    void theSoundThreadSleepsWhileTheStreamPlays();
    void everySampleOfAClipReachesTheServerInOrder_data();
    void everySampleOfAClipReachesTheServerInOrder();
    void aClipAskedForAsThePlayerIsMadeIsHeardWhole();
    void aClipWhoseTimeHasPassedBeforeTheOutputIsReadyIsNotPlayedLate();
    void aPadLightsAtOnceOnARestingOutput();
    void anOutputWokenForAClipThatDoesNotComeRestsAgain();
    void theFanfareCutsOffTheFailureClipWhenItStarts();

private:
    MonitorRecording recording;
};

void ClipPlayerSoundTest::initTestCase()
{
    QVERIFY2(recording.available(), "run me through tests/ui/with_private_pulse.sh");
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
    QVERIFY(outputReady(player));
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
    addPadRows();
}

void ClipPlayerSoundTest::aSynchronousPadClipSoundsItsPitchForItsWholeLength()
{
    QFETCH(int, pad);
    ClipPlayer player(testClips());
    QVERIFY(outputReady(player));
    checkPadClipHeardInFull(recording, player, pad);
}

void ClipPlayerSoundTest::aClipAfterAQuietSpellStillSoundsInFull()
{
    ClipPlayer player(testClips());
    QVERIFY(outputReady(player));
    QVERIFY(play(player, padClip(Pad(2)), ClipMode::Synchronous));
    QTRY_VERIFY_WITH_TIMEOUT(player.outputResting(), ClipPlayer::RestAfterMs + 5000);
    // Resting means corked at the server, which then neither mixes nor wakes up for the game.
    QTRY_VERIFY_WITH_TIMEOUT(theOnlyStream().contains(QStringLiteral("Corked: yes")), 5000);
    checkPadClipHeardInFull(recording, player, 1);
    QVERIFY(!player.outputResting());
}

void ClipPlayerSoundTest::theSoundThreadSleepsWhileTheStreamPlays()
{
    // The server may ask for more every period (400 times a second) although seconds of silence
    // are queued, and the sound thread wakes for every request. With nothing to do, it wakes a
    // few times a second: while a clip plays, while the silence after it runs, and between two
    // clips a game's pace apart.
    ClipPlayer player(testClips());
    QVERIFY(outputReady(player));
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

void ClipPlayerSoundTest::everySampleOfAClipReachesTheServerInOrder_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("the first clip of a new player") << "nothing";
    QTest::newRow("a clip on a running stream") << "a note";
    QTest::newRow("a clip that wakes a resting stream") << "a quiet spell";
    QTest::newRow("a clip on a stream woken ahead of it") << "a quiet spell, then expected";
    QTest::newRow("a clip that cuts off a longer one") << "the fanfare";
}

void ClipPlayerSoundTest::everySampleOfAClipReachesTheServerInOrder()
{
    QFETCH(QString, before);
    ClipStore clips = testClips();
    clips.setImage(padClip(Pad(1)), countingClip());
    ClipPlayer player(std::move(clips));
    QVERIFY(outputReady(player));
    if (before == u"a note") {
        QVERIFY(play(player, padClip(Pad(2)), ClipMode::Synchronous));
        QVERIFY(pause(0.2));
    } else if (before.startsWith(u"a quiet spell")) {
        QVERIFY(play(player, padClip(Pad(2)), ClipMode::Synchronous));
        QTRY_VERIFY_WITH_TIMEOUT(player.outputResting(), ClipPlayer::RestAfterMs + 5000);
        if (before.endsWith(u"expected")) {
            player.expectClip();
            QVERIFY(!player.outputResting());
            QVERIFY(pause(0.1));
        }
    } else if (before == u"the fanfare") {
        QVERIFY(play(player, Clip::HighScore, ClipMode::Asynchronous));
        QVERIFY(pause(0.3));
    }

    // A clip that starts at once may land a little before the recording's length at the call.
    const qint64 from = std::max<qint64>(0, recording.samples() - Rate / 5);
    QVERIFY(play(player, padClip(Pad(1)), ClipMode::Synchronous));
    const qint64 span = qint64(1.5 * Rate);
    QVERIFY(recording.waitFor(from + span, 5000));
    checkCountingClipHeardWhole(recording.read(from, span));
}

// A player who starts a game at once asks for its first note before the output is ready.
void ClipPlayerSoundTest::aClipAskedForAsThePlayerIsMadeIsHeardWhole()
{
    ClipStore clips = testClips();
    clips.setImage(padClip(Pad(1)), countingClip());
    const qint64 from = recording.samples();
    ClipPlayer player(std::move(clips));
    QElapsedTimer sinceCall;
    std::optional<qint64> readyAfter;
    bool startedWhenReady = false;
    connect(&player, &ClipPlayer::outputChanged, this, [&] {
        if (player.outputAvailable() && !readyAfter) {
            readyAfter = sinceCall.elapsed();
            startedWhenReady = player.isSounding();
        }
    });
    QVERIFY(!player.outputAvailable());
    sinceCall.start();
    QCOMPARE(player.playClip(padClip(Pad(1)), ClipMode::Synchronous).count(), 500);
    QTRY_VERIFY_WITH_TIMEOUT(readyAfter, 5000);
    const qint64 span = qint64(1.5 * Rate);
    QVERIFY(recording.waitFor(from + span, 5000));
    qInfo("the output was ready %lld ms after the call", *readyAfter);
    if (!startedWhenReady) {
        // A machine too busy to open the output in time: the note would have come too late.
        QVERIFY(*readyAfter >= ClipPlayer::LateStartMs);
        const std::vector<qint16> heard = recording.read(from, span);
        QVERIFY(std::all_of(heard.begin(), heard.end(), [](qint16 s) { return s == 0; }));
        QSKIP("the output opened too late for the note; it was rightly left out");
    }
    checkCountingClipHeardWhole(recording.read(from, span));
}

void ClipPlayerSoundTest::aClipWhoseTimeHasPassedBeforeTheOutputIsReadyIsNotPlayedLate()
{
    const qint64 from = recording.samples();
    ClipPlayer player(testClips());
    player.playClip(padClip(Pad(3)), ClipMode::Asynchronous);
    // The window is busy for longer than a note may lag behind its light, and the output
    // becomes ready meanwhile.
    QThread::msleep(ClipPlayer::LateStartMs + 100);
    QVERIFY(outputReady(player));
    QVERIFY(pause(0.3));
    const std::vector<qint16> heard = recording.read(from, recording.samples() - from);
    QVERIFY2(!firstAbove(heard, Heard), "the note was played late");
    // The output itself works: the next note is heard.
    checkPadClipHeardInFull(recording, player, 2);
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
    QVERIFY(outputReady(player));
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

void ClipPlayerSoundTest::anOutputWokenForAClipThatDoesNotComeRestsAgain()
{
    ClipPlayer player(testClips());
    QVERIFY(outputReady(player));
    QVERIFY(play(player, padClip(Pad(2)), ClipMode::Synchronous));
    QTRY_VERIFY_WITH_TIMEOUT(player.outputResting(), ClipPlayer::RestAfterMs + 5000);
    QTRY_VERIFY_WITH_TIMEOUT(theOnlyStream().contains(QStringLiteral("Corked: yes")), 5000);

    // Woken from rest: it runs at the server, silent, and rests again when no clip comes.
    const qint64 from = recording.samples();
    player.expectClip();
    QVERIFY(!player.outputResting());
    QTRY_VERIFY_WITH_TIMEOUT(theOnlyStream().contains(QStringLiteral("Corked: no")), 5000);
    QVERIFY(pause(ClipPlayer::RestAfterMs / 2000.0));
    QVERIFY(!player.outputResting());
    QTRY_VERIFY_WITH_TIMEOUT(player.outputResting(), ClipPlayer::RestAfterMs + 5000);
    QTRY_VERIFY_WITH_TIMEOUT(theOnlyStream().contains(QStringLiteral("Corked: yes")), 5000);
    const qint64 heard = recording.samples() - from;
    QVERIFY2(!firstAbove(recording.read(from, heard), Heard), "the woken output was heard");

    // Expected while a clip's silence runs, the stream rests no sooner than a rest's time later.
    QVERIFY(play(player, padClip(Pad(3)), ClipMode::Asynchronous));
    QVERIFY(pause(2.5));
    player.expectClip();
    QVERIFY(pause(2.0)); // past the clip's own rest, due 3.5 s after its start
    QVERIFY(!player.outputResting());
    QTRY_VERIFY_WITH_TIMEOUT(player.outputResting(), ClipPlayer::RestAfterMs + 5000);
}

void ClipPlayerSoundTest::theFanfareCutsOffTheFailureClipWhenItStarts()
{
    constexpr double FailSeconds = 1.37;
    constexpr double FanfareSeconds = 2.02;
    constexpr double FanfareAfter = 0.4;

    ClipPlayer player(testClips());
    QVERIFY(outputReady(player));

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
QTEST_MAIN(ClipPlayerSoundTest)
#include "test_clip_player_sound.moc"
