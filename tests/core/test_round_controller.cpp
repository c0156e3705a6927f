#include "support/FakeGameParts.h"

#include "core/game/BoardGeometry.h"
#include "core/game/PadFlash.h"
#include "core/game/RoundController.h"
#include "core/scores/HighScoreTable.h"
#include "core/sound/SoundOption.h"

#include <QElapsedTimer>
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
struct Game : FakeGame {
    explicit Game(bool soundOn = false) { sound.setting = soundOn ? Sound::On : Sound::Off; }

    // Lets the game run on until it waits for the player or has ended.
    void settle() { fakes::settle(clock, controller); }

    void start()
    {
        controller.startNewGame();
        settle();
    }

    // A point well inside the pad, in client twips.
    QPointF centreOf(Pad pad) const
    {
        const float off = board.boardRadius() / 2;
        const bool right = pad == Pad::TopRight || pad == Pad::BottomRight;
        const bool lower = pad == Pad::BottomLeft || pad == Pad::BottomRight;
        const float dx = right ? off : -off;
        const float dy = lower ? off : -off;
        return {board.boardCentreX() + dx, board.boardCentreY() + dy};
    }

    // Presses the pad and lets the game run on.
    void click(Pad pad)
    {
        const QPointF p = centreOf(pad);
        controller.handlePadPress(static_cast<float>(p.x()), static_cast<float>(p.y()));
        settle();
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

    static Pad otherPad(Pad pad) { return padNumbered(padNumber(pad) % 4 + 1); }
};

// What the player met, read from a game's log: when each pad was lit and its note played, and
// when the mouse was the game's, in milliseconds on the fake clock from `origin`. Only the orders
// that matter to the player are checked, as faults: the mouse is taken before a pad lights and
// given back only after it has gone dim, one pad is lit at a time, and a note never sounds before
// its pad's light.
struct Timeline {
    QStringList lights; // "pad 2 lit 0-500"; "pad 2 lit 0-" while still lit
    QStringList notes;  // "pad 2 note at 0 sync"
    QStringList locks;  // "locked 0-500"
    QStringList faults;
};

Timeline readTimeline(const EventLog &log, Instant origin)
{
    Timeline seen;
    const auto at = [&](qsizetype i) { return QString::number((log.times[i] - origin).count()); };
    int litPad = 0;
    bool locked = false;
    for (qsizetype i = 0; i < log.events.size(); ++i) {
        const QString &e = log.events[i];
        const QStringList words = e.split(u' ');
        if (words[0] == u"lit") {
            if (!locked)
                seen.faults.append(e + " with the mouse the player's");
            if (litPad != 0)
                seen.faults.append(QStringLiteral("%1 while pad %2 is lit").arg(e).arg(litPad));
            litPad = words[1].toInt();
            seen.lights.append(QStringLiteral("pad %1 lit %2-").arg(litPad).arg(at(i)));
        } else if (words[0] == u"dim") {
            if (!locked)
                seen.faults.append(e + " after the mouse was given back");
            if (words[1].toInt() == litPad && !seen.lights.isEmpty())
                seen.lights.last() += at(i);
            litPad = 0;
        } else if (e == u"lock") {
            if (locked)
                seen.faults.append(QStringLiteral("lock while locked"));
            locked = true;
            seen.locks.append(QStringLiteral("locked %1-").arg(at(i)));
        } else if (e == u"unlock") {
            if (!locked)
                seen.faults.append(QStringLiteral("unlock while unlocked"));
            else
                seen.locks.last() += at(i);
            locked = false;
        } else if (words[0] == u"clip") {
            for (int n = 1; n <= 4; ++n) {
                if (words[1] != clipName(padClip(padNumbered(n))))
                    continue;
                if (n != litPad)
                    seen.faults.append(e + " without its pad's light");
                seen.notes.append(
                    QStringLiteral("pad %1 note at %2 %3").arg(n).arg(at(i), words[2]));
            }
        }
    }
    return seen;
}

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
    void aFlashLastsAsLongAsItsNote();
    void theTimeLimitStartsOnlyWhenPlaybackEnds();
    void aGameEndsAsTheTableAndTheSoundOptionSay_data();
    void aGameEndsAsTheTableAndTheSoundOptionSay();
    void theGameIsIdleOnlyOnceTheEndWindowHasClosed();
    void aCorrectPressRestartsTheTimeLimitAfterItsFlash();
    void aPressIsJudgedByWhenItWasMade_data();
    void aPressIsJudgedByWhenItWasMade();
    void eachTimePerPressLimitsEveryPress_data();
    void eachTimePerPressLimitsEveryPress();
    void aNewTimePerPressTakesEffectWithTheNextGame();
    void aPressMadeInTimeCountsAfterTheProgramWasHeldUp();
    void afterBeingHeldUpTheTimeLimitStillEndsAGameWithoutPresses();
    void clicksOffTheBoardNeitherCountNorTouchTheTimeLimit();
    void clicksBeforeTheFirstGameAndWhilePadsAreLitAreIgnored();
    void aPressIsFlashedUnderTheInputLock();
    void aGameTornDownWhileAPadIsLitGivesTheMouseBack();
    void newGameIsDisabledFromStartToReset();
    void aQualifyingScoreSetsThePendingEntry();
    void oneGameHasOneEnd();
    void aWholeHundredRoundGameEndsWithTheMaximumAndNoTimeOut();
    void stoppingInAnyPhaseDimsThePadAndGivesTheMouseBack_data();
    void stoppingInAnyPhaseDimsThePadAndGivesTheMouseBack();
    void aWindowFromTheMenuHoldsEveryTimedStepButADuePress_data();
    void aWindowFromTheMenuHoldsEveryTimedStepButADuePress();
    void stoppingWhileHeldLeavesNothingToFollowTheWindow();
};

void RoundControllerTest::eachRoundAppendsOnePadAndReplaysTheWholeSequence()
{
    Game game;
    game.random.pads = {3, 1, 4};
    game.start();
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
    RoundController controller({game.host, game.board, game.flash, game.locker, game.clock,
                                game.clips, game.sound, game.scores, fixed});
    controller.startNewGame();
    QCOMPARE(controller.sequenceAt(1), Pad(pad));
}

void RoundControllerTest::playbackLocksOnceAndEachFlashIsFollowedByAQuarterSecondGap()
{
    Game game;
    game.random.pads = {2, 4};
    game.start();
    const Instant pressed = game.clock.now();
    game.log.clear();
    game.click(Pad(2));

    const Timeline seen = readTimeline(game.log, pressed);
    QCOMPARE(seen.faults, QStringList());
    // The press's flash; half a second later round 2 from its start, each pad lit for half a
    // second with a quarter second after it.
    QCOMPARE(seen.lights,
             QStringList({"pad 2 lit 0-500", "pad 2 lit 1000-1500", "pad 4 lit 1750-2250"}));
    // One lock around the press's flash, one around the whole playback and its last gap.
    QCOMPARE(seen.locks, QStringList({"locked 0-500", "locked 1000-2500"}));
    QCOMPARE(game.locker.maxDepth, 1);
    // The player's time starts when the playback's last gap ends.
    QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);
    QCOMPARE(game.controller.pressDeadline(),
             pressed + milliseconds(2500) + RoundController::TimeOutInterval);
}

void RoundControllerTest::aFlashLastsAsLongAsItsNote()
{
    // Notes a little longer than the half second a flash lasts without sound.
    struct LongNotes : ClipPlayback {
        milliseconds playClip(Clip, ClipMode) override { return milliseconds(620); }
    } notes;
    Game game(true);
    game.random.pads = {1};
    PadFlash flash(game.surface, notes, game.sound);
    RoundController controller({game.host, game.board, flash, game.locker, game.clock, notes,
                                game.sound, game.scores, game.random});
    controller.startNewGame();
    QCOMPARE(controller.phase(), RoundPhase::PlaybackLit);
    // Still lit a moment before the note ends, dim when it has.
    game.clock.advance(milliseconds(619));
    QCOMPARE(game.log.count("dim 1"), 0);
    game.clock.advance(milliseconds(1));
    QCOMPARE(game.log.count("dim 1"), 1);
    QCOMPARE(controller.phase(), RoundPhase::PlaybackGap);
}

void RoundControllerTest::theTimeLimitStartsOnlyWhenPlaybackEnds()
{
    Game game;
    game.random.pads = {1, 2, 3};
    bool awaitingDuringPlayback = false;
    game.surface.onLit = [&](Pad) {
        awaitingDuringPlayback |= game.controller.phase() == RoundPhase::AwaitingPress;
    };
    game.start();
    game.completeRounds(2);
    QVERIFY(!awaitingDuringPlayback);
    QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);
    QCOMPARE(game.controller.pressCount(), 0);
    QCOMPARE(game.controller.pressDeadline(), game.clock.now() + RoundController::TimeOutInterval);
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
    game.start();
    game.completeRounds(round - 1);
    game.repeat(correctPresses);
    game.log.clear();

    if (timeOut) {
        // Not a moment before the limit and its allowance have passed.
        game.clock.advance(RoundController::TimeOutInterval + RoundController::LatePressAllowance
                           - milliseconds(1));
        QVERIFY(game.host.window.isEmpty());
        game.clock.advance(milliseconds(1));
    } else {
        game.click(Game::otherPad(game.controller.sequenceAt(correctPresses + 1)));
    }

    QCOMPARE(game.host.shownReason, message);
    QCOMPARE(game.host.window, window);
    QCOMPARE(game.host.announcements.last(),
             QStringLiteral("Game over, you scored %1").arg(round - 1));
    QCOMPARE(game.log.count("clip Fail async"), soundOn ? 1 : 0);
    // The failure clip comes before the window.
    if (soundOn)
        QVERIFY(game.log.events.indexOf("clip Fail async") < game.log.events.indexOf(window));
    QCOMPARE(game.controller.phase(), RoundPhase::GameOver);
    QVERIFY(!game.clock.waiting());
    QCOMPARE(game.locker.depth, 0);
}

void RoundControllerTest::theGameIsIdleOnlyOnceTheEndWindowHasClosed()
{
    Game game;
    game.random.pads = {1, 2};
    game.start();
    game.completeRounds(1);
    game.click(Pad(4));
    QCOMPARE(game.controller.phase(), RoundPhase::GameOver);
    QVERIFY(!game.host.newGameEnabled);
    QCOMPARE(game.controller.sequenceLength(), 2);

    game.controller.endOfGameWindowClosed();
    QCOMPARE(game.controller.phase(), RoundPhase::Idle);
    QCOMPARE(game.controller.sequenceLength(), 0);
    QCOMPARE(game.controller.pressCount(), 0);
    QCOMPARE(game.controller.sequenceAt(1), Pad(0));
    QVERIFY(game.host.newGameEnabled);
    QVERIFY(!game.clock.waiting());

    // A second report of the same closing changes nothing, nor does one outside a game's end.
    game.log.clear();
    game.controller.endOfGameWindowClosed();
    QVERIFY(game.log.events.isEmpty());
}

void RoundControllerTest::aCorrectPressRestartsTheTimeLimitAfterItsFlash()
{
    Game game;
    game.random.pads = {1, 2, 3};
    game.start();
    game.completeRounds(2);
    game.clock.advance(milliseconds(2000));
    const Instant pressed = game.clock.now();
    game.log.clear();
    game.click(game.controller.sequenceAt(1));
    QCOMPARE(game.controller.pressCount(), 1);
    QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);

    const Timeline seen = readTimeline(game.log, pressed);
    QCOMPARE(seen.faults, QStringList());
    QCOMPARE(seen.lights, QStringList({"pad 1 lit 0-500"}));
    QCOMPARE(seen.locks, QStringList({"locked 0-500"}));
    // A full limit from the end of the flash, when the mouse is the player's again, though the
    // press came late in the old one; the verdict waits for a press made just in time.
    QCOMPARE(game.controller.pressDeadline(),
             pressed + milliseconds(500) + RoundController::TimeOutInterval);
    QCOMPARE(game.clock.untilWake(),
             RoundController::TimeOutInterval + RoundController::LatePressAllowance);
}

void RoundControllerTest::eachTimePerPressLimitsEveryPress_data()
{
    QTest::addColumn<int>("limitMs"); // -1: no limit
    QTest::addColumn<QString>("yourTurn");
    QTest::newRow("2.5 s") << 2500 << "Round %1, your turn";
    QTest::newRow("5 s") << 5000 << "Round %1, your turn, 5 seconds per press";
    QTest::newRow("10 s") << 10000 << "Round %1, your turn, 10 seconds per press";
    QTest::newRow("no limit") << -1 << "Round %1, your turn, no time limit";
}

void RoundControllerTest::eachTimePerPressLimitsEveryPress()
{
    QFETCH(int, limitMs);
    QFETCH(QString, yourTurn);
    const std::optional<milliseconds> limit =
        limitMs < 0 ? std::nullopt : std::optional(milliseconds(limitMs));

    Game game;
    game.random.pads = {3, 1, 4};
    game.controller.setPressTimeLimit(limit);
    game.start();
    QCOMPARE(game.host.announcements.last(), yourTurn.arg(1));
    if (limit)
        QCOMPARE(game.controller.pressDeadline(), game.clock.now() + *limit);
    else
        QVERIFY(!game.clock.waiting());

    // A press a millisecond inside the limit counts; without one, a press after 30 s does.
    const milliseconds pause = limit ? *limit - milliseconds(1) : milliseconds(30000);
    game.clock.advance(pause);
    QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);
    game.click(game.controller.sequenceAt(1));
    QCOMPARE(game.controller.sequenceLength(), 2);
    QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);
    QCOMPARE(game.host.announcements.last(), yourTurn.arg(2));

    // Each press has the whole time again, counted from its flash's end.
    game.clock.advance(pause);
    game.click(game.controller.sequenceAt(1));
    QCOMPARE(game.controller.pressCount(), 1);
    QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);

    if (limit) {
        game.clock.advance(*limit + RoundController::LatePressAllowance);
        QCOMPARE(game.controller.phase(), RoundPhase::GameOver);
        QCOMPARE(game.host.shownReason, RoundController::timeOutMessage(1));
    } else {
        // An hour later the press is still due; only a wrong pad ends the game.
        game.clock.advance(milliseconds(3'600'000));
        QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);
        QVERIFY(!game.clock.waiting());
        game.click(Game::otherPad(game.controller.sequenceAt(2)));
        QCOMPARE(game.controller.phase(), RoundPhase::GameOver);
        QCOMPARE(game.host.shownReason, RoundController::wrongPadMessage(1));
    }
    QCOMPARE(game.host.windowsOpened, 1);
}

void RoundControllerTest::aNewTimePerPressTakesEffectWithTheNextGame()
{
    Game game;
    game.random.pads = {2, 2};
    game.start();
    game.controller.setPressTimeLimit(std::nullopt);
    // The game under way keeps its 2.5 s.
    game.clock.advance(RoundController::TimeOutInterval + RoundController::LatePressAllowance);
    QCOMPARE(game.controller.phase(), RoundPhase::GameOver);
    game.controller.endOfGameWindowClosed();

    game.start();
    QCOMPARE(game.host.announcements.last(), QStringLiteral("Round 1, your turn, no time limit"));
    game.clock.advance(milliseconds(60'000));
    game.click(game.controller.sequenceAt(1));
    QCOMPARE(game.controller.sequenceLength(), 2);
}

void RoundControllerTest::aPressIsJudgedByWhenItWasMade_data()
{
    QTest::addColumn<int>("madeAfter");    // ms after the player's turn began
    QTest::addColumn<int>("handledAfter"); // ms after the player's turn began
    QTest::addColumn<bool>("counts");
    QTest::newRow("made and handled at once") << 1200 << 1200 << true;
    QTest::newRow("made on the limit, handled on it") << 2500 << 2500 << true;
    QTest::newRow("made on the limit, handled a little after it") << 2500 << 2530 << true;
    QTest::newRow("made a millisecond late") << 2501 << 2501 << false;
    QTest::newRow("made late, handled within the allowance") << 2510 << 2520 << false;
}

void RoundControllerTest::aPressIsJudgedByWhenItWasMade()
{
    QFETCH(int, madeAfter);
    QFETCH(int, handledAfter);
    QFETCH(bool, counts);

    Game game;
    game.random.pads = {3, 1};
    game.start();
    const Instant turn = game.clock.now();
    game.clock.advance(milliseconds(handledAfter));
    QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);
    game.controller.handlePad(Pad(3), turn + milliseconds(madeAfter));
    game.settle();

    if (counts) {
        QVERIFY(game.host.window.isEmpty());
        QCOMPARE(game.controller.sequenceLength(), 2);
    } else {
        QCOMPARE(game.host.shownReason, RoundController::timeOutMessage(0));
    }
}

void RoundControllerTest::aPressMadeInTimeCountsAfterTheProgramWasHeldUp()
{
    Game game;
    game.random.pads = {3, 1};
    game.start();
    const Instant turn = game.clock.now();
    // The program is stopped for four seconds half a second into the limit; the player pressed
    // one second later, and that press is handled only after the late wake.
    game.clock.current += milliseconds(4500);
    QVERIFY(game.clock.step());
    QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);
    game.controller.handlePad(Pad(3), turn + milliseconds(1500));
    game.settle();
    QVERIFY(game.host.window.isEmpty());
    QCOMPARE(game.controller.sequenceLength(), 2);
}

void RoundControllerTest::afterBeingHeldUpTheTimeLimitStillEndsAGameWithoutPresses()
{
    Game game;
    game.random.pads = {3};
    game.start();
    game.clock.current += milliseconds(9000);
    QVERIFY(game.clock.step());
    QVERIFY(game.host.window.isEmpty());
    QCOMPARE(game.clock.untilWake(), RoundController::LatePressAllowance);
    QVERIFY(game.clock.step());
    QCOMPARE(game.host.shownReason, RoundController::timeOutMessage(0));
}

void RoundControllerTest::clicksOffTheBoardNeitherCountNorTouchTheTimeLimit()
{
    Game game;
    game.random.pads = {1, 2};
    game.start();
    game.completeRounds(1);
    game.click(game.controller.sequenceAt(1));
    const Instant deadline = game.controller.pressDeadline();
    game.log.clear();

    const float r = game.board.boardRadius();
    game.controller.handlePadPress(100, 100); // a corner patch
    game.controller.handlePadPress(game.board.boardCentreX() + r,
                                   game.board.boardCentreY()); // the rim
    game.controller.handlePadPress(game.board.boardCentreX(), game.board.boardCentreY() - r - 1);

    QCOMPARE(game.controller.pressCount(), 1);
    QVERIFY(game.log.events.isEmpty());
    QCOMPARE(game.controller.pressDeadline(), deadline);
    QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);
}

void RoundControllerTest::clicksBeforeTheFirstGameAndWhilePadsAreLitAreIgnored()
{
    Game game;
    game.click(Pad(1));
    game.controller.handlePad(Pad(2));
    QVERIFY(game.log.events.isEmpty());

    game.random.pads = {1, 1, 1};
    int clicksWhileLit = 0;
    game.surface.onLit = [&](Pad pad) {
        ++clicksWhileLit;
        const QPointF p = game.centreOf(pad);
        game.controller.handlePadPress(float(p.x()), float(p.y()));
        game.controller.handlePad(pad);
    };
    game.start();
    game.completeRounds(1);
    // One playback flash, the press's own flash and two more of the next playback.
    QCOMPARE(clicksWhileLit, 4);
    QCOMPARE(game.controller.sequenceLength(), 2);
    QCOMPARE(game.controller.pressCount(), 0);
    QCOMPARE(game.locker.maxDepth, 1);
}

void RoundControllerTest::aPressIsFlashedUnderTheInputLock()
{
    Game game(true);
    game.random.pads = {3};
    game.start();
    const Instant pressed = game.clock.now();
    game.log.clear();
    game.click(Pad(3));

    const Timeline seen = readTimeline(game.log, pressed);
    // The lock before the light, the light before the note; the pad dims before the mouse is
    // given back.
    QCOMPARE(seen.faults, QStringList());
    QCOMPARE(seen.lights.first(), QStringLiteral("pad 3 lit 0-500"));
    QCOMPARE(seen.notes.first(), QStringLiteral("pad 3 note at 0 sync"));
    QCOMPARE(seen.locks.first(), QStringLiteral("locked 0-500"));
}

void RoundControllerTest::aGameTornDownWhileAPadIsLitGivesTheMouseBack()
{
    Game game;
    game.random.pads = {2};
    {
        RoundController controller({game.host, game.board, game.flash, game.locker, game.clock,
                                    game.clips, game.sound, game.scores, game.random});
        controller.startNewGame();
        QCOMPARE(controller.phase(), RoundPhase::PlaybackLit);
        QCOMPARE(game.locker.depth, 1);
    }
    QCOMPARE(game.locker.depth, 0);
}

void RoundControllerTest::newGameIsDisabledFromStartToReset()
{
    Game game;
    bool enabledDuringGame = false;
    game.surface.onLit = [&](Pad) { enabledDuringGame |= game.host.newGameEnabled; };
    game.random.pads = {4, 4};
    game.controller.startNewGame();
    QVERIFY(!game.host.newGameEnabled);
    game.settle();
    // A New Game that slips through during a game changes nothing.
    game.controller.startNewGame();
    QCOMPARE(game.random.reseeds, 1);
    QCOMPARE(game.controller.sequenceLength(), 1);
    game.completeRounds(1);
    game.click(Pad(1));
    QVERIFY(!enabledDuringGame);
    QVERIFY(!game.host.newGameEnabled);
    QCOMPARE(game.log.count("newgame on"), 0);

    game.controller.endOfGameWindowClosed();
    QVERIFY(game.host.newGameEnabled);
    QCOMPARE(game.log.count("newgame on"), 1);
    // And New Game starts a game again.
    game.controller.startNewGame();
    QCOMPARE(game.random.reseeds, 2);
    QCOMPARE(game.controller.phase(), RoundPhase::PlaybackLit);
    QVERIFY(!game.host.newGameEnabled);
}

void RoundControllerTest::aQualifyingScoreSetsThePendingEntry()
{
    Game game;
    fillTable(game.scores, 1); // 10, 9, ... 1
    game.random.pads = {1, 2, 3, 4, 1, 2};
    game.start();
    game.completeRounds(5);
    game.click(Game::otherPad(game.controller.sequenceAt(1)));
    QCOMPARE(game.host.window, QStringLiteral("EndHighScore"));
    QCOMPARE(game.host.pending.score, qint16(5));
    QCOMPARE(game.host.pending.slot, qint16(5)); // above the existing 5
}

void RoundControllerTest::oneGameHasOneEnd()
{
    Game game;
    game.random.pads = {2, 3};
    game.start();
    game.completeRounds(1);
    game.click(Pad(1)); // wrong: the end window opens
    QCOMPARE(game.host.windowsOpened, 1);
    game.log.clear();

    // Whatever reaches the board while the window is open, and however long it stays open.
    game.controller.handlePad(Pad(2));
    game.controller.handlePad(Pad(3));
    game.click(Pad(2));
    game.clock.advance(milliseconds(10'000));
    QCOMPARE(game.host.windowsOpened, 1);
    QVERIFY(game.log.events.isEmpty());
}

void RoundControllerTest::aWholeHundredRoundGameEndsWithTheMaximumAndNoTimeOut()
{
    Game game(true);
    for (int i = 0; i < MaxSequenceLength; ++i)
        game.random.pads.push_back(i * 7 % 4 + 1);

    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 cpuAtStart = threadCpuMs();
    game.start();
    game.completeRounds(MaxSequenceLength - 1);
    QCOMPARE(game.controller.sequenceLength(), 100);
    QCOMPARE(readTimeline(game.log, game.clock.now()).faults, QStringList());
    game.log.clear();
    game.repeat(MaxSequenceLength);
    const qint64 cpuMs = threadCpuMs() - cpuAtStart;
    const qint64 ms = elapsed.elapsed();

    QCOMPARE(game.host.shownReason, QStringLiteral("You scored the maximum of 100"));
    QCOMPARE(game.host.window, QStringLiteral("EndHighScore"));
    QCOMPARE(game.host.pending.score, qint16(100));
    QCOMPARE(game.log.countPrefix("clip Fail"), 0); // no clip for this ending
    // After the last press: no further time limit, no further round.
    QVERIFY(!game.clock.waiting());
    QCOMPARE(game.log.countPrefix("lit"), MaxSequenceLength);
    QCOMPARE(game.controller.phase(), RoundPhase::GameOver);
    game.controller.endOfGameWindowClosed();
    QCOMPARE(game.controller.sequenceLength(), 0);
    QVERIFY(game.host.newGameEnabled);
    // 10100 flashes with the waits replaced: far below a second of work even on a slow machine
    // and under the sanitizers. The clock on the wall can only tell that nothing waited for
    // real (hours at the game's pace): a machine busy with other work stretches it many times.
    QVERIFY2(cpuMs < 1000, qPrintable(QStringLiteral("took %1 ms of processor time").arg(cpuMs)));
    QVERIFY2(ms < 30000, qPrintable(QStringLiteral("took %1 ms").arg(ms)));
}

void RoundControllerTest::stoppingInAnyPhaseDimsThePadAndGivesTheMouseBack_data()
{
    QTest::addColumn<RoundPhase>("phase");
    QTest::addColumn<bool>("locked"); // whether the mouse is the game's in that phase
    QTest::newRow("playback, a pad lit") << RoundPhase::PlaybackLit << true;
    QTest::newRow("playback, between pads") << RoundPhase::PlaybackGap << true;
    QTest::newRow("a press due") << RoundPhase::AwaitingPress << false;
    QTest::newRow("a pressed pad lit") << RoundPhase::PressLit << true;
    QTest::newRow("between rounds") << RoundPhase::BetweenRounds << false;
    QTest::newRow("an end window open") << RoundPhase::GameOver << false;
}

void RoundControllerTest::stoppingInAnyPhaseDimsThePadAndGivesTheMouseBack()
{
    QFETCH(RoundPhase, phase);
    QFETCH(bool, locked);

    Game game;
    game.random.pads = {1, 2, 3};
    game.start();
    game.completeRounds(1);
    // Round 2: press its first pad, then the second right or wrong as the phase needs.
    const bool wrong = phase == RoundPhase::GameOver;
    QVERIFY(game.clock.runUntil([&] {
        if (game.controller.phase() == RoundPhase::AwaitingPress
            && phase != RoundPhase::AwaitingPress) {
            const int next = game.controller.pressCount() + 1;
            const Pad right = game.controller.sequenceAt(next);
            game.controller.handlePad(wrong && next == 2 ? Game::otherPad(right) : right);
        }
        return game.controller.phase() == phase;
    }));

    QCOMPARE(game.locker.depth, locked ? 1 : 0);
    QCOMPARE(game.locker.maxDepth, 1);

    game.log.clear();
    game.controller.stop();
    QCOMPARE(game.locker.depth, 0);
    QVERIFY(!game.clock.waiting());
    QCOMPARE(game.controller.phase(), RoundPhase::Idle);
    const bool wasLit = phase == RoundPhase::PlaybackLit || phase == RoundPhase::PressLit;
    QCOMPARE(game.log.countPrefix("dim"), wasLit ? 1 : 0);
    // Nothing happens after it, however long the clock runs.
    game.log.clear();
    game.clock.advance(milliseconds(10'000));
    QVERIFY(game.log.events.isEmpty());
}

void RoundControllerTest::aWindowFromTheMenuHoldsEveryTimedStepButADuePress_data()
{
    // Times in milliseconds from the start of `phase`; -1 where there is none. Sound is off: a
    // pad is lit for 500, a gap lasts 250, the pause between rounds 500, the time limit 2500 and
    // its verdict 40 later.
    QTest::addColumn<RoundPhase>("phase");
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("closed");
    QTest::addColumn<int>("secondOpened"); // a second window over the first
    QTest::addColumn<int>("secondClosed");
    QTest::addColumn<int>("ends");        // when the phase gives way
    QTest::addColumn<RoundPhase>("next"); // to this one
    QTest::addColumn<int>("nextEnds");    // which gives way in its turn then

    using P = RoundPhase;
    QTest::newRow("pad lit, closed before its end")
        << P::PlaybackLit << 100 << 300 << -1 << -1 << 500 << P::PlaybackGap << 750;
    QTest::newRow("pad lit, opened at its start, closed at its end")
        << P::PlaybackLit << 0 << 500 << -1 << -1 << 500 << P::PlaybackGap << 750;
    QTest::newRow("pad lit, closed after its end")
        << P::PlaybackLit << 100 << 900 << -1 << -1 << 900 << P::PlaybackGap << 1150;
    QTest::newRow("pad lit, opened after its end was due")
        << P::PlaybackLit << 499 << 2000 << -1 << -1 << 2000 << P::PlaybackGap << 2250;
    QTest::newRow("pad lit, two windows, the second closed last")
        << P::PlaybackLit << 100 << 600 << 200 << 1200 << 1200 << P::PlaybackGap << 1450;
    QTest::newRow("pad lit, two windows, the first closed last")
        << P::PlaybackLit << 100 << 1200 << 200 << 600 << 1200 << P::PlaybackGap << 1450;
    QTest::newRow("gap, then the time limit from the close")
        << P::PlaybackGap << 50 << 1000 << -1 << -1 << 1000 << P::AwaitingPress << 3540;
    QTest::newRow("a press's flash")
        << P::PressLit << 0 << 2000 << -1 << -1 << 2000 << P::BetweenRounds << 2500;
    QTest::newRow("between rounds")
        << P::BetweenRounds << 100 << 3000 << -1 << -1 << 3000 << P::PlaybackLit << 3500;
    QTest::newRow("a press due, the window up past the limit")
        << P::AwaitingPress << 100 << 5000 << -1 << -1 << 2540 << P::GameOver << -1;
    QTest::newRow("a press due, the window closed in time")
        << P::AwaitingPress << 100 << 1000 << -1 << -1 << 2540 << P::GameOver << -1;
}

void RoundControllerTest::aWindowFromTheMenuHoldsEveryTimedStepButADuePress()
{
    QFETCH(RoundPhase, phase);
    QFETCH(int, opened);
    QFETCH(int, closed);
    QFETCH(int, secondOpened);
    QFETCH(int, secondClosed);
    QFETCH(int, ends);
    QFETCH(RoundPhase, next);
    QFETCH(int, nextEnds);

    Game game;
    game.random.pads = {1, 2};
    game.controller.startNewGame();
    // Round 1 is one pad: pressed right where the phase needs a press.
    QVERIFY(game.clock.runUntil([&] {
        if (game.controller.phase() == RoundPhase::AwaitingPress
            && phase != RoundPhase::AwaitingPress)
            game.controller.handlePad(game.controller.sequenceAt(1));
        return game.controller.phase() == phase;
    }));

    // Millisecond by millisecond: the windows open and close, then whatever is due runs.
    const Instant start = game.clock.now();
    QList<std::pair<int, RoundPhase>> changes;
    RoundPhase seen = phase;
    for (int t = 0; t <= 8000 && changes.size() < 2; ++t) {
        game.clock.current = start + milliseconds(t);
        for (int at : {opened, secondOpened})
            if (t == at)
                game.controller.hold();
        for (int at : {closed, secondClosed})
            if (t == at)
                game.controller.release();
        game.clock.advance(milliseconds(0));
        if (game.controller.phase() != seen) {
            seen = game.controller.phase();
            changes.append({t, seen});
        }
    }

    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes[0].first, ends);
    QCOMPARE(changes[0].second, next);
    QCOMPARE(changes.size() > 1 ? changes[1].first : -1, nextEnds);
    QVERIFY(!game.controller.isHeld());
}

void RoundControllerTest::stoppingWhileHeldLeavesNothingToFollowTheWindow()
{
    Game game;
    game.random.pads = {1};
    game.controller.startNewGame();
    game.controller.hold();
    game.clock.advance(milliseconds(1000));
    QCOMPARE(game.controller.phase(), RoundPhase::PlaybackLit);

    // The program closes: the window goes with it, after the game has stopped.
    game.controller.stop();
    game.controller.release();
    game.log.clear();
    game.clock.advance(milliseconds(10'000));
    QVERIFY(game.log.events.isEmpty());
    QCOMPARE(game.controller.phase(), RoundPhase::Idle);
}

QTEST_APPLESS_MAIN(RoundControllerTest)
#include "test_round_controller.moc"
