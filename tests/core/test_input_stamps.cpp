#include "support/FakeGameParts.h"

#include "core/game/BoardGeometry.h"
#include "core/game/InputStamps.h"
#include "core/game/PadFlash.h"
#include "core/game/RoundController.h"
#include "core/scores/HighScoreTable.h"
#include "core/sound/SoundOption.h"

#include <QTest>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

// A game whose presses come from a display with a clock of its own: `displayAhead` milliseconds
// after the game's (before it where negative), counted in the display's 32-bit stamps.
struct GameOnDisplay : FakeGame {
    InputStamps stamps;
    qint64 displayAhead = 0;

    quint32 stampAt(Instant gameTime) const
    {
        return static_cast<quint32>(gameTime.count() + displayAhead);
    }

    // The player moves the pointer over the board; each move is handled a moment after it.
    void movePointer()
    {
        for (int i = 0; i < 5; ++i) {
            const Instant made = clock.now();
            clock.advance(milliseconds(3 + i % 3));
            stamps.observe(stampAt(made), clock.now());
        }
    }

    // The player presses `pad` `madeAfter` ms after the turn began; the game handles the press
    // `handledAfter` ms after it.
    void press(Pad pad, int madeAfter, int handledAfter, InputOrigin origin = InputOrigin::Device)
    {
        const Instant turn = clock.now();
        clock.advance(milliseconds(handledAfter));
        const quint32 stamp = stampAt(turn + milliseconds(madeAfter));
        controller.handlePad(pad, stamps.madeAt(stamp, clock.now(), origin));
        settle(clock, controller);
    }
};

} // namespace

class InputStampsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyPressInTimeCountsWhateverTheDisplaysClock_data();
    void everyPressInTimeCountsWhateverTheDisplaysClock();
    void aSentEventIsTimedWhenItIsHandled_data();
    void aSentEventIsTimedWhenItIsHandled();
    void aDisplayClockThatJumpsIsLearntAgain_data();
    void aDisplayClockThatJumpsIsLearntAgain();
    void theDisplaysTimeAnsweredAtOnceSetsTheOffset();
    void anEventThatWaitedInTheQueueIsTimedByItsStamp();
};

void InputStampsTest::everyPressInTimeCountsWhateverTheDisplaysClock_data()
{
    QTest::addColumn<qint64>("displayAhead");
    QTest::addColumn<bool>("pointerMovedFirst");
    QTest::newRow("display 5 s behind") << qint64(-5000) << true;
    QTest::newRow("display 1.5 s behind") << qint64(-1500) << true;
    QTest::newRow("display on the same clock") << qint64(0) << true;
    QTest::newRow("display 20 s ahead") << qint64(20'000) << true;
    QTest::newRow("display 1.5 s behind, first event a press") << qint64(-1500) << false;
    QTest::newRow("display 20 s ahead, first event a press") << qint64(20'000) << false;
    // The game's clock starts at 1'000'000 ms: these stamps wrap from 2^32 - 1 to 0 mid-game.
    QTest::newRow("display's stamps wrap") << qint64(4'294'967'296 - 1'000'000 - 3000) << true;
}

void InputStampsTest::everyPressInTimeCountsWhateverTheDisplaysClock()
{
    QFETCH(qint64, displayAhead);
    QFETCH(bool, pointerMovedFirst);

    GameOnDisplay game;
    game.displayAhead = displayAhead;
    game.random.pads = {3, 1, 4, 2};
    if (pointerMovedFirst)
        game.movePointer();
    game.controller.startNewGame();
    settle(game.clock, game.controller);

    // Each round: the first press at once, as a quick player makes it (once ignored for as long
    // as the display's clock was behind), the others at the very end of their limit and handled
    // only after it, within the allowance for presses on their way.
    for (int round = 1; round <= 4; ++round) {
        QCOMPARE(game.controller.sequenceLength(), round);
        for (int j = 1; j <= round; ++j) {
            QCOMPARE(game.controller.phase(), RoundPhase::AwaitingPress);
            const Pad pad = game.controller.sequenceAt(j);
            if (j == 1)
                game.press(pad, 30, 35);
            else
                game.press(pad, 2495, 2530);
        }
    }
    QVERIFY2(game.host.window.isEmpty(), qPrintable(game.host.shownReason));
    QCOMPARE(game.controller.sequenceLength(), 5);
}

void InputStampsTest::aSentEventIsTimedWhenItIsHandled_data()
{
    QTest::addColumn<int>("stampedAfter"); // ms after the turn began, on the display's clock
    QTest::addColumn<int>("handledAfter");
    QTest::addColumn<InputOrigin>("origin");
    QTest::addColumn<bool>("counts");
    QTest::newRow("sent after the limit, stamped inside the turn")
        << 1000 << 2520 << InputOrigin::OtherClient << false;
    QTest::newRow("sent in time, stamped long before the turn")
        << -60'000 << 1200 << InputOrigin::OtherClient << true;
    QTest::newRow("sent in time, stamped in the future")
        << 30'000 << 1200 << InputOrigin::OtherClient << true;
    // The same stamp on a press of the player's own is believed: it waited in the queue.
    QTest::newRow("the player's press, stamped inside the turn")
        << 1000 << 2520 << InputOrigin::Device << true;
}

void InputStampsTest::aSentEventIsTimedWhenItIsHandled()
{
    QFETCH(int, stampedAfter);
    QFETCH(int, handledAfter);
    QFETCH(InputOrigin, origin);
    QFETCH(bool, counts);

    GameOnDisplay game;
    game.displayAhead = -1500;
    game.random.pads = {3, 1};
    game.movePointer();
    game.controller.startNewGame();
    settle(game.clock, game.controller);
    const std::optional<quint32> learnt = game.stamps.offset();
    game.press(Pad(3), stampedAfter, handledAfter, origin);

    if (counts) {
        QVERIFY2(game.host.window.isEmpty(), qPrintable(game.host.shownReason));
        QCOMPARE(game.controller.sequenceLength(), 2);
    } else {
        QCOMPARE(game.host.shownReason, RoundController::timeOutMessage(0));
    }
    // A sender's stamp teaches nothing about the display's clock.
    QCOMPARE(game.stamps.offset(), learnt);
}

void InputStampsTest::aDisplayClockThatJumpsIsLearntAgain_data()
{
    QTest::addColumn<qint64>("jump");
    QTest::newRow("back by 5 s") << qint64(-5000);
    QTest::newRow("forward by 5 s") << qint64(5000);
    QTest::newRow("forward by 20 s") << qint64(20'000);
}

void InputStampsTest::aDisplayClockThatJumpsIsLearntAgain()
{
    QFETCH(qint64, jump);

    InputStamps stamps;
    const Instant start{1'000'000};
    const auto display = [](Instant t, qint64 ahead) {
        return static_cast<quint32>(t.count() + ahead);
    };
    stamps.observe(display(start, 0), start + milliseconds(2));
    stamps.observe(display(start + milliseconds(100), 0), start + milliseconds(101));

    // The first event after the jump cannot be placed and is timed when handled; from it on, the
    // display's new clock is known, and an event that waited 30 ms is known to have waited.
    const Instant later = start + milliseconds(400);
    QCOMPARE(stamps.madeAt(display(later, jump), later + milliseconds(1)), later + milliseconds(1));
    const Instant next = later + milliseconds(500);
    QCOMPARE(stamps.madeAt(display(next, jump), next + milliseconds(30)), next + milliseconds(1));
}

void InputStampsTest::theDisplaysTimeAnsweredAtOnceSetsTheOffset()
{
    // The display's clock went back by less than the time since its last event: its next
    // stamps look like events held up in the queue, until its time is asked for.
    InputStamps stamps;
    const Instant start{1'000'000};
    stamps.observe(quint32(start.count()), start);
    const Instant later = start + milliseconds(5000);
    const auto backBy300 = [](Instant t) { return static_cast<quint32>(t.count() - 300); };
    stamps.resync(backBy300(later), later);
    const Instant pressed = later + milliseconds(800);
    QCOMPARE(stamps.madeAt(backBy300(pressed), pressed + milliseconds(10)), pressed);
    QCOMPARE(stamps.offset(), std::optional<quint32>(300));
}

void InputStampsTest::anEventThatWaitedInTheQueueIsTimedByItsStamp()
{
    // The program was stopped for four seconds: events made meanwhile are handled in a burst
    // after it, each known by when it was made; the next fresh one again shows the offset.
    InputStamps stamps;
    const Instant start{1'000'000};
    const qint64 ahead = -1500;
    const auto display = [&](Instant t) { return static_cast<quint32>(t.count() + ahead); };
    stamps.observe(display(start), start);
    const Instant resumed = start + milliseconds(4000);
    QCOMPARE(stamps.madeAt(display(start + milliseconds(1000)), resumed),
             start + milliseconds(1000));
    QCOMPARE(stamps.madeAt(display(start + milliseconds(2500)), resumed + milliseconds(1)),
             start + milliseconds(2500));
    QCOMPARE(stamps.madeAt(display(resumed + milliseconds(100)), resumed + milliseconds(104)),
             resumed + milliseconds(100));
}

QTEST_GUILESS_MAIN(InputStampsTest)
#include "test_input_stamps.moc"
