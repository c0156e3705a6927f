#include "support/FakeGameParts.h"

#include "core/game/BoardGeometry.h"
#include "core/game/PadFlash.h"
#include "core/game/RoundController.h"
#include "core/scores/HighScoreTable.h"
#include "core/sound/SoundOption.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <time.h>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

// The processor time this thread has used, in milliseconds: what the game itself costs, however
// busy the machine is with other work.
qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A game with every outside part replaced.
struct Game {
    EventLog log;
    FakePacer pacer{log};
    RecordingClipPlayback clips = loggedClips(log, pacer);
    FakeSurface surface{log};
    FakeLocker locker{log};
    FakeHost host{log};
    ScriptedRandom random;
    SoundOption sound;
    HighScoreTable scores;
    BoardGeometry board{MainClientWidth, MainClientHeight};
    PadFlash flash{surface, locker, clips, pacer, sound};
    RoundController controller{{host, board, flash, locker, pacer, clips, sound, scores, random}};

    explicit Game(bool soundOn = false) { sound.soundSetting = soundOn ? SoundOn : SoundOff; }

    // A point well inside the pad, in client twips.
    QPointF centreOf(Pad pad) const
    {
        const float off = board.boardRadius() / 2;
        const float dx = (pad == 1 || pad == 4) ? off : -off;
        const float dy = (pad == 3 || pad == 4) ? off : -off;
        return {board.boardCentreX() + dx, board.boardCentreY() + dy};
    }

    void click(Pad pad)
    {
        const QPointF p = centreOf(pad);
        controller.handlePadPress(static_cast<float>(p.x()), static_cast<float>(p.y()));
    }

    // Repeats the first `presses` steps of the current sequence correctly.
    void repeat(int presses)
    {
        for (int j = 1; j <= presses; ++j)
            click(controller.sequenceAt(j));
    }

    // Plays `rounds` whole rounds correctly, leaving the game awaiting the first press of the
    // next round.
    void completeRounds(int rounds)
    {
        for (int r = 0; r < rounds; ++r)
            repeat(controller.sequenceLength());
    }

    static Pad otherPad(Pad pad) { return static_cast<Pad>(pad % 4 + 1); }
};

void fillTable(HighScoreTable &table, qint16 lowest)
{
    for (int i = 0; i < HighScoreCount; ++i)
        table.setEntry(i, QStringLiteral("Ann"), static_cast<qint16>(lowest + 9 - i));
}

} // namespace

class RoundControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachRoundAppendsOnePadAndReplaysTheWholeSequence();
    void randomValuesMapUniformlyOntoTheFourPads_data();
    void randomValuesMapUniformlyOntoTheFourPads();
    void playbackLocksOnceAndEachFlashIsFollowedByAQuarterSecondGap();
    void theTimeLimitStartsOnlyWhenPlaybackEnds();
    void aGameEndsAsTheTableAndTheSoundOptionSay_data();
    void aGameEndsAsTheTableAndTheSoundOptionSay();
    void aCorrectPressRestartsTheTimeLimitAfterItsFlash();
    void clicksOffTheBoardNeitherCountNorTouchTheTimeLimit();
    void clicksBeforeTheFirstGameAndDuringPlaybackAreIgnored();
    void aPressIsFlashedUnderTheInputLock();
    void newGameIsDisabledFromStartToReset();
    void aQualifyingScoreSetsThePendingEntry();
    void aWholeHundredRoundGameEndsWithTheMaximumAndNoTimeOut();
    void closingDuringPlaybackStopsTheGameAndGivesTheMouseBack();
    void closingDuringThePauseBetweenRoundsStartsNoNewRound();
};

void RoundControllerTest::eachRoundAppendsOnePadAndReplaysTheWholeSequence()
{
    Game game;
    game.random.pads = {3, 1, 4};
    game.controller.startNewGame();
    QCOMPARE(game.random.reseeds, 1);
    QCOMPARE(game.controller.sequenceLength(), 1);
    QCOMPARE(game.controller.sequenceAt(1), Pad(3));

    game.log.clear();
    game.completeRounds(1);
    QCOMPARE(game.controller.sequenceLength(), 2);
    QCOMPARE(game.controller.sequenceAt(2), Pad(1));
    // Round 2 replays both pads in order, from the start.
    QStringList lit;
    for (const auto &e : std::as_const(game.log.events))
        if (e.startsWith(u"lit"))
            lit.append(e);
    QCOMPARE(lit, QStringList({"lit 3", "lit 3", "lit 1"})); // the press, then the playback

    game.completeRounds(1);
    QCOMPARE(game.controller.sequenceLength(), 3);
    QCOMPARE(game.host.announcements,
             QStringList({"Round 1, your turn", "Round 2, your turn", "Round 3, your turn"}));
    QCOMPARE(game.controller.sequenceAt(1), Pad(3));
    QCOMPARE(game.controller.sequenceAt(2), Pad(1));
    QCOMPARE(game.controller.sequenceAt(3), Pad(4));
}

void RoundControllerTest::randomValuesMapUniformlyOntoTheFourPads_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("pad");
    QTest::newRow("0") << 0.0 << 1;
    QTest::newRow("just under a quarter") << 0.2499 << 1;
    QTest::newRow("a quarter") << 0.25 << 2;
    QTest::newRow("a half") << 0.5 << 3;
    QTest::newRow("three quarters") << 0.75 << 4;
    QTest::newRow("just under 1") << 0.999999 << 4;
}

void RoundControllerTest::randomValuesMapUniformlyOntoTheFourPads()
{
    QFETCH(double, r);
    QFETCH(int, pad);

    struct Fixed : RandomSource {
        double value = 0;
        void reseedFromClock() override {}
        double next() override { return value; }
    } fixed;
    fixed.value = r;

    Game game;
    RoundController controller({game.host, game.board, game.flash, game.locker, game.pacer,
                                game.clips, game.sound, game.scores, fixed});
    controller.startNewGame();
    QCOMPARE(controller.sequenceAt(1), Pad(pad));
}

void RoundControllerTest::playbackLocksOnceAndEachFlashIsFollowedByAQuarterSecondGap()
{
    Game game;
    game.random.pads = {2, 4};
    game.controller.startNewGame();
    game.log.clear();
    game.click(2);

    const QStringList expected = {
        "timeout stop", "lit 2",     "lock",       "pause 0.5",  "dim 2",
        "unlock",    // the press
        "pause 0.5", // between rounds
        "lock",      // playback
        "lit 2",        "pause 0.5", "dim 2",      "pause 0.25", "lit 4",
        "pause 0.5",    "dim 4",     "pause 0.25", "unlock",     "timeout start 2500",
    };
    QCOMPARE(game.log.events, expected);
    QCOMPARE(game.locker.maxDepth, 1);
}

void RoundControllerTest::theTimeLimitStartsOnlyWhenPlaybackEnds()
{
    Game game;
    bool timerRanDuringPlayback = false;
    game.surface.onLit = [&](Pad) { timerRanDuringPlayback |= game.host.timeOutRunning; };
    game.random.pads = {1, 2, 3};
    game.controller.startNewGame();
    game.completeRounds(2);
    QVERIFY(!timerRanDuringPlayback);
    QVERIFY(game.host.timeOutRunning);
    QCOMPARE(game.controller.playState(), PlayState::AwaitingPress);
    QCOMPARE(game.controller.pressCount(), 0);
}

void RoundControllerTest::aGameEndsAsTheTableAndTheSoundOptionSay_data()
{
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<int>("round");          // the round in which the game ends
    QTest::addColumn<int>("correctPresses"); // correct presses in that round before the end
    QTest::addColumn<bool>("timeOut");       // ends by the time limit instead of a wrong pad
    QTest::addColumn<int>("tableLowest");    // 0: an empty table; else the table's lowest score
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("window");

    QTest::newRow("first press wrong, empty table")
        << true << 1 << 0 << false << 0 << "You hit the wrong colour. You scored 0."
        << "EndForm";
    QTest::newRow("first press wrong, sound off")
        << false << 1 << 0 << false << 0 << "You hit the wrong colour. You scored 0."
        << "EndForm";
    QTest::newRow("wrong pad in round 4, empty table")
        << true << 4 << 2 << false << 0 << "You hit the wrong colour. You scored 3."
        << "EndHighScore";
    QTest::newRow("wrong pad in round 4, sound off")
        << false << 4 << 3 << false << 0 << "You hit the wrong colour. You scored 3."
        << "EndHighScore";
    QTest::newRow("wrong pad in round 4, table of better scores")
        << true << 4 << 0 << false << 10 << "You hit the wrong colour. You scored 3."
        << "EndForm";
    QTest::newRow("wrong pad in round 13, scores 12 equals the lowest entry")
        << true << 13 << 5 << false << 12 << "You hit the wrong colour. You scored 12."
        << "EndHighScore";
    QTest::newRow("time-out before the first press")
        << true << 1 << 0 << true << 0 << "You ran out of time. You scored 0."
        << "EndForm";
    QTest::newRow("time-out in round 6 after two presses")
        << false << 6 << 2 << true << 0 << "You ran out of time. You scored 5."
        << "EndHighScore";
    QTest::newRow("time-out in round 3, table of better scores")
        << true << 3 << 1 << true << 3 << "You ran out of time. You scored 2."
        << "EndForm";
}

void RoundControllerTest::aGameEndsAsTheTableAndTheSoundOptionSay()
{
    QFETCH(bool, soundOn);
    QFETCH(int, round);
    QFETCH(int, correctPresses);
    QFETCH(bool, timeOut);
    QFETCH(int, tableLowest);
    QFETCH(QString, message);
    QFETCH(QString, window);

    Game game(soundOn);
    if (tableLowest > 0)
        fillTable(game.scores, static_cast<qint16>(tableLowest));
    game.random.pads = {1, 2, 3, 4, 4, 3, 2, 1, 1, 3, 2, 4, 2};
    game.controller.startNewGame();
    game.completeRounds(round - 1);
    game.repeat(correctPresses);
    game.log.clear();

    if (timeOut) {
        game.controller.handleTimeOut();
    } else {
        game.click(Game::otherPad(game.controller.sequenceAt(correctPresses + 1)));
    }

    QCOMPARE(game.host.shownReason, message);
    QCOMPARE(game.host.window, window);
    QCOMPARE(game.host.announcements.last(),
             QStringLiteral("Game over, you scored %1").arg(round - 1));
    QCOMPARE(game.log.count("clip 14 async"), soundOn ? 1 : 0);
    // The failure clip comes before the window.
    if (soundOn)
        QVERIFY(game.log.events.indexOf("clip 14 async") < game.log.events.indexOf(window));
    // Back to idle.
    QCOMPARE(game.controller.playState(), PlayState::Busy);
    QCOMPARE(game.controller.sequenceLength(), 0);
    QCOMPARE(game.controller.pressCount(), 0);
    QCOMPARE(game.controller.sequenceAt(1), Pad(0));
    QVERIFY(game.host.newGameEnabled);
    QVERIFY(!game.host.timeOutRunning);
}

void RoundControllerTest::aCorrectPressRestartsTheTimeLimitAfterItsFlash()
{
    Game game;
    game.random.pads = {1, 2, 3};
    game.controller.startNewGame();
    game.completeRounds(2);
    game.log.clear();
    game.click(game.controller.sequenceAt(1));
    QCOMPARE(game.log.events.first(), QStringLiteral("timeout stop"));
    QCOMPARE(game.log.events.last(), QStringLiteral("timeout start 2500"));
    QVERIFY(game.log.events.indexOf("unlock") < game.log.events.indexOf("timeout start 2500"));
    QCOMPARE(game.controller.pressCount(), 1);
    QCOMPARE(game.controller.playState(), PlayState::AwaitingPress);
}

void RoundControllerTest::clicksOffTheBoardNeitherCountNorTouchTheTimeLimit()
{
    Game game;
    game.random.pads = {1, 2};
    game.controller.startNewGame();
    game.completeRounds(1);
    game.click(game.controller.sequenceAt(1));
    game.log.clear();

    const float r = game.board.boardRadius();
    game.controller.handlePadPress(100, 100); // a corner patch
    game.controller.handlePadPress(game.board.boardCentreX() + r,
                                   game.board.boardCentreY()); // the rim
    game.controller.handlePadPress(game.board.boardCentreX(), game.board.boardCentreY() - r - 1);

    QCOMPARE(game.controller.pressCount(), 1);
    QVERIFY(game.log.events.isEmpty());
    QVERIFY(game.host.timeOutRunning);
}

void RoundControllerTest::clicksBeforeTheFirstGameAndDuringPlaybackAreIgnored()
{
    Game game;
    game.click(1);
    game.controller.handlePad(2);
    QVERIFY(game.log.events.isEmpty());

    game.random.pads = {1, 1, 1};
    int clicksDuringPlayback = 0;
    game.surface.onLit = [&](Pad pad) {
        if (game.controller.playState() != PlayState::AwaitingPress) {
            ++clicksDuringPlayback;
            game.click(pad);
        }
    };
    game.controller.startNewGame();
    game.completeRounds(1);
    QVERIFY(clicksDuringPlayback >= 3);
    QCOMPARE(game.controller.sequenceLength(), 2);
    QCOMPARE(game.controller.pressCount(), 0);
    QCOMPARE(game.locker.maxDepth, 1);
}

void RoundControllerTest::aPressIsFlashedUnderTheInputLock()
{
    Game game(true);
    game.random.pads = {3};
    game.controller.startNewGame();
    game.log.clear();
    game.click(3);
    const QStringList press = game.log.events.mid(0, 6);
    QCOMPARE(press,
             QStringList({"timeout stop", "lit 3", "lock", "clip 12 sync", "pause 0.5", "dim 3"}));
    QCOMPARE(game.log.events.at(6), QStringLiteral("unlock"));
}

void RoundControllerTest::newGameIsDisabledFromStartToReset()
{
    Game game;
    bool enabledDuringGame = false;
    game.surface.onLit = [&](Pad) { enabledDuringGame |= game.host.newGameEnabled; };
    game.random.pads = {4, 4};
    game.controller.startNewGame();
    QCOMPARE(game.log.events.first(), QStringLiteral("newgame off"));
    game.completeRounds(1);
    game.click(1);
    QVERIFY(!enabledDuringGame);
    QVERIFY(game.host.newGameEnabled);
    QCOMPARE(game.log.events.last(), QStringLiteral("newgame on"));
}

void RoundControllerTest::aQualifyingScoreSetsThePendingEntry()
{
    Game game;
    fillTable(game.scores, 1); // 10, 9, ... 1
    game.random.pads = {1, 2, 3, 4, 1, 2};
    game.controller.startNewGame();
    game.completeRounds(5);
    game.click(Game::otherPad(game.controller.sequenceAt(1)));
    QCOMPARE(game.host.window, QStringLiteral("EndHighScore"));
    QCOMPARE(game.host.pending.score, qint16(5));
    QCOMPARE(game.host.pending.slot, qint16(5)); // above the existing 5
}

void RoundControllerTest::aWholeHundredRoundGameEndsWithTheMaximumAndNoTimeOut()
{
    Game game(true);
    for (int i = 0; i < MaxSequenceLength; ++i)
        game.random.pads.push_back(i * 7 % 4 + 1);

    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 cpuAtStart = threadCpuMs();
    game.controller.startNewGame();
    game.completeRounds(MaxSequenceLength - 1);
    QCOMPARE(game.controller.sequenceLength(), 100);
    game.log.clear();
    game.repeat(MaxSequenceLength);
    const qint64 cpuMs = threadCpuMs() - cpuAtStart;
    const qint64 ms = elapsed.elapsed();

    QCOMPARE(game.host.shownReason, QStringLiteral("You scored the maximum of 100"));
    QCOMPARE(game.host.window, QStringLiteral("EndHighScore"));
    QCOMPARE(game.host.pending.score, qint16(100));
    QCOMPARE(game.log.countPrefix("clip 14"), 0); // no clip for this ending
    // After the last press: no further time limit, no further round.
    const auto lastStop = game.log.events.lastIndexOf("timeout stop");
    QCOMPARE(game.log.events.indexOf("timeout start 2500", lastStop), -1);
    QCOMPARE(game.controller.sequenceLength(), 0);
    QVERIFY(game.host.newGameEnabled);
    QVERIFY(!game.host.timeOutRunning);
    // 5050 flashes with the waits replaced: far below a second of work even on a slow machine
    // and under the sanitizers (a tenth of that here). The clock on the wall can only tell
    // that nothing waited for real (many minutes at the game's pace): a machine busy with
    // other work stretches it many times over.
    QVERIFY2(cpuMs < 1000, qPrintable(QStringLiteral("took %1 ms of processor time").arg(cpuMs)));
    QVERIFY2(ms < 30000, qPrintable(QStringLiteral("took %1 ms").arg(ms)));
}

void RoundControllerTest::closingDuringPlaybackStopsTheGameAndGivesTheMouseBack()
{
    Game game;
    game.random.pads = {1, 2, 3};
    game.controller.startNewGame();
    game.completeRounds(1);
    game.log.clear();
    game.host.isClosing = true;
    game.pacer.stopAfter = game.pacer.pauses + 3; // in the middle of round 3's playback
    game.repeat(2);

    QCOMPARE(game.locker.depth, 0);
    QVERIFY(game.host.window.isEmpty());
    QVERIFY(!game.host.timeOutRunning);
    QCOMPARE(game.controller.playState(), PlayState::Busy);
    // Nothing is drawn after the wait that saw the close but the pad going dim.
    const auto lastPause = game.log.events.lastIndexOf(QRegularExpression("pause .*"));
    for (const auto &e : game.log.events.mid(lastPause + 1))
        QVERIFY2(!e.startsWith(u"lit"), qPrintable(e));
}

void RoundControllerTest::closingDuringThePauseBetweenRoundsStartsNoNewRound()
{
    Game game;
    game.random.pads = {1, 2};
    game.controller.startNewGame();
    game.pacer.stopAfter = game.pacer.pauses + 1; // the flash's wait passes, the round pause not
    game.host.isClosing = true;
    game.log.clear();
    game.click(1);
    QCOMPARE(game.controller.sequenceLength(), 1);
    QCOMPARE(game.log.count("lock"), 1);
    QCOMPARE(game.locker.depth, 0);
}

QTEST_APPLESS_MAIN(RoundControllerTest)
#include "test_round_controller.moc"
