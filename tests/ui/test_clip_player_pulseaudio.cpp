// The clip player as PulseAudio itself sees it: its sinks, its mixer, its period, its streams,
// and the server going away. Run by tests/ui/with_private_pulse.sh, which starts a private
// PulseAudio whose default sink is a null sink, and records that sink's monitor.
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
#include <cmath>

using namespace tonnix;
using namespace tonnix::recording;
using namespace tonnix::soundchecks;

class ClipPlayerPulseAudioTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void whenTheSinkInUseGoesAwayTheClipsGoToTheNewDefault();
    void theOutputIsTheServersDefaultSink();
    void theStreamShowsInTheMixerAsTheGame_data();
    void theStreamShowsInTheMixerAsTheGame();
    void theProgramsOwnPadClipsSoundAtTheirPitchForTheirWholeLength_data();
    void theProgramsOwnPadClipsSoundAtTheirPitchForTheirWholeLength();
    void theServerRunsAtAShortPeriodForTheGame();
    void playersDestroyedWhileTheirClipsPlayLeaveNoStreamBehind();
    // Last: it ends the sound server and starts another.
    void whenTheSoundServerGoesAwayClipsKeepTheGamesPaceUntilAServerIsBack();

private:
    MonitorRecording recording;
};

void ClipPlayerPulseAudioTest::initTestCase()
{
    QVERIFY2(recording.available(), "run me through tests/ui/with_private_pulse.sh");
}

void ClipPlayerPulseAudioTest::theOutputIsTheServersDefaultSink()
{
    ClipPlayer player(testClips());
    QVERIFY(outputReady(player));
    QCOMPARE(player.outputSink(), QStringLiteral("tonnix_test"));
}

void ClipPlayerPulseAudioTest::theStreamShowsInTheMixerAsTheGame_data()
{
    QTest::addColumn<QString>("property");
    QTest::newRow("the game's name") << R"(application.name = "Tonnix")";
    QTest::newRow("its icon, by the application id")
        << R"(application.icon_name = "example.norvane.Tonnix")";
    QTest::newRow("what it plays") << R"(media.name = "Game sounds")";
    // Desktops give game sounds their own volume and keep them out of ducking.
    QTest::newRow("a game's role") << R"(media.role = "game")";
}

void ClipPlayerPulseAudioTest::theStreamShowsInTheMixerAsTheGame()
{
    QFETCH(QString, property);
    ClipPlayer player(testClips());
    QVERIFY(outputReady(player));
    // The streams of players destroyed just before may take a moment to leave the server.
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs().value_or(std::vector<QStringList>{}).size(), size_t(1),
                              5000);
    const QStringList stream = theOnlyStream();
    QVERIFY2(stream.contains(property), qPrintable(stream.join(u'\n')));
}

void ClipPlayerPulseAudioTest::theProgramsOwnPadClipsSoundAtTheirPitchForTheirWholeLength_data()
{
    addPadRows();
}

void ClipPlayerPulseAudioTest::theProgramsOwnPadClipsSoundAtTheirPitchForTheirWholeLength()
{
    QFETCH(int, pad);
    ClipPlayer player;
    QVERIFY(outputReady(player));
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

void ClipPlayerPulseAudioTest::theServerRunsAtAShortPeriodForTheGame()
{
    // The harness's recorder asks the server for a period of about 10 ms; a note could be up to
    // that late. The game's stream asks for a far shorter one.
    const auto before = sinkPeriodUs();
    QVERIFY(before);
    QVERIFY2(*before > 5000, qPrintable(QString::number(*before)));
    ClipPlayer player(testClips());
    QVERIFY(outputReady(player));
    QVERIFY(play(player, padClip(Pad(1)), ClipMode::Synchronous));
    QTRY_VERIFY_WITH_TIMEOUT(sinkPeriodUs().value_or(0) > 0 && *sinkPeriodUs() <= 5000, 5000);
}

void ClipPlayerPulseAudioTest::whenTheSinkInUseGoesAwayTheClipsGoToTheNewDefault()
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
    QVERIFY(outputReady(player));
    QCOMPARE(player.outputSink(), QStringLiteral("tonnix_second"));

    unloaded = bool(pactl({"unload-module", QString::fromLatin1(*module)}));
    QVERIFY(unloaded);
    QTRY_COMPARE_WITH_TIMEOUT(pactl({"get-default-sink"}).value_or(QByteArray()),
                              QByteArray("tonnix_test"), 5000);
    checkPadClipHeardInFull(recording, player, 3);
    QCOMPARE(player.outputSink(), QStringLiteral("tonnix_test"));
}

void ClipPlayerPulseAudioTest::playersDestroyedWhileTheirClipsPlayLeaveNoStreamBehind()
{
    // A player goes away with the main window, in the middle of whatever it plays, or while
    // its output is still opening; the sound thread must not touch it afterwards, and the
    // server must not keep its stream.
    for (int i = 0; i < 24; ++i) {
        ClipPlayer player(testClips());
        if (i % 3 != 2)
            QVERIFY(outputReady(player));
        QVERIFY(play(player, i % 2 ? Clip::HighScore : Clip::Fail, ClipMode::Asynchronous));
        QVERIFY(pause(0.005 * (i % 5)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs().value_or(std::vector<QStringList>(1)).size(), size_t(0),
                              5000);
}

void ClipPlayerPulseAudioTest::whenTheSoundServerGoesAwayClipsKeepTheGamesPaceUntilAServerIsBack()
{
    const QString restartServer = qEnvironmentVariable("TONNIX_PULSE_RESTART");
    QVERIFY2(!restartServer.isEmpty(), "run me through tests/ui/with_private_pulse.sh");

    ClipPlayer player(testClips());
    QVERIFY(outputReady(player));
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
QTEST_MAIN(ClipPlayerPulseAudioTest)
#include "test_clip_player_pulseaudio.moc"
