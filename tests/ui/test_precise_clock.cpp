/*
 * Checks `PreciseClock`, which calls its wake handler once at a requested `Instant`. The call
 * always arrives through the event loop, never inside `wakeAt` itself. A second `wakeAt` replaces
 * the one that is pending, `cancelWake` drops it, and `waiting()` tells whether one is due.
 * `monotonicNow` reads the system's monotonic clock in milliseconds. `madeAt` gives the moment an
 * input event was made, or nothing when its stamp cannot be trusted.
 */
#include "ui/platform/PreciseClock.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

using namespace tonnix;

class PreciseClockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aWakeComesAtItsMomentAndNotMuchLater_data();
    void aWakeComesAtItsMomentAndNotMuchLater();
    void aMomentAlreadyPastWakesAtTheNextChanceNotWithinTheCall();
    void aNewWakeReplacesTheOneDueAndACancelledOneNeverComes();
    void theClockIsTheSystemsMonotonicOne();
    void anInputStampFromAnotherClockIsNotBelieved();
};

void PreciseClockTest::aWakeComesAtItsMomentAndNotMuchLater_data()
{
    // Delays in milliseconds. The 0 row asks for the moment that is now.
    QTest::addColumn<int>("delay");
    QTest::newRow("between playback flashes") << 250;
    QTest::newRow("a silent flash") << 500;
    QTest::newRow("nothing") << 0;
}

void PreciseClockTest::aWakeComesAtItsMomentAndNotMuchLater()
{
    QFETCH(int, delay);
    PreciseClock clock;
    std::optional<Instant> wokeAt;
    clock.setWakeHandler([&] { wokeAt = clock.now(); });
    const Instant asked = clock.now() + milliseconds(delay);
    clock.wakeAt(asked);
    // The timeout leaves 2 s on top of the delay before a missing wake fails the test.
    QTRY_VERIFY_WITH_TIMEOUT(wokeAt.has_value(), delay + 2000);
    QVERIFY2(*wokeAt >= asked, qPrintable(QString::number((*wokeAt - asked).count())));
    // A wide bound: it tells a coarse timer or a wait that never came from a busy machine.
    QVERIFY2(*wokeAt < asked + milliseconds(500),
             qPrintable(QString::number((*wokeAt - asked).count())));
    // Once the wake has fired, none is pending.
    QVERIFY(!clock.waiting());
}

void PreciseClockTest::aMomentAlreadyPastWakesAtTheNextChanceNotWithinTheCall()
{
    PreciseClock clock;
    int wakes = 0;
    clock.setWakeHandler([&] { ++wakes; });
    clock.wakeAt(clock.now() - milliseconds(100));
    // Zero right after the call, because even a moment already past is not handled inside
    // `wakeAt`. `QTRY_COMPARE` then runs the event loop until the single wake comes.
    QCOMPARE(wakes, 0);
    QTRY_COMPARE(wakes, 1);
}

void PreciseClockTest::aNewWakeReplacesTheOneDueAndACancelledOneNeverComes()
{
    PreciseClock clock;
    QList<Instant> wakes;
    clock.setWakeHandler([&] { wakes.append(clock.now()); });
    clock.wakeAt(clock.now() + milliseconds(30));
    const Instant later = clock.now() + milliseconds(150);
    clock.wakeAt(later);
    // Exactly one wake, and none before `later`. Had the 30 ms wake also fired, the first stamp
    // would come about 120 ms early.
    QTRY_COMPARE(wakes.size(), 1);
    QVERIFY(wakes.first() >= later);

    clock.wakeAt(clock.now() + milliseconds(30));
    clock.cancelWake();
    QVERIFY(!clock.waiting());
    // The wait runs well past the 30 ms moment, yet the count stays at one.
    QTest::qWait(200);
    QCOMPARE(wakes.size(), 1);
}

void PreciseClockTest::theClockIsTheSystemsMonotonicOne()
{
    // The stamps of X11 and Wayland input are milliseconds of this clock.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds become whole milliseconds. For example, 12 s and 345 678 901 ns give
    // 12 345 ms. The clock's reading must fall between the two bracketing reads.
    const qint64 before = qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
    const qint64 clock = PreciseClock::monotonicNow().count();
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const qint64 after = qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
    QVERIFY(before <= clock && clock <= after);
}

void PreciseClockTest::anInputStampFromAnotherClockIsNotBelieved()
{
    // Offscreen, and with a stamp of the kind test tools make up.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Even a stamp equal to the current monotonic time is rejected. `madeAt` therefore decides
    // from more than the stamp's value.
    press.setTimestamp(ulong(PreciseClock::monotonicNow().count()));
    QCOMPARE(PreciseClock::madeAt(press), std::nullopt);
}

QTEST_MAIN(PreciseClockTest)
#include "test_precise_clock.moc"
