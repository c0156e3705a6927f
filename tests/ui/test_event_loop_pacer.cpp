/*
 * Tests EventLoopPacer, whose pause waits for a number of seconds while the event loop keeps
 * running, returning true when the time ran out and false when stopAll cut it short. stopAll ends
 * every pause in progress, nested ones included, and leaves the pacer stopped, so later pauses
 * return false at once. PaintCounter counts paint events to show that windows still repaint during
 * a wait. Each time bound leaves room for a loaded machine.
 */
#include "ui/EventLoopPacer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace tonnix;

namespace {

class PaintCounter : public QWidget {
public:
    // Counts every paint event the widget receives; the tests reset it once the widget has been
    // exposed.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class EventLoopPacerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPauseLastsAtLeastItsTimeAndNotMuchLonger_data();
    void aPauseLastsAtLeastItsTimeAndNotMuchLonger();
    void timersKeepFiringDuringAPause();
    void aWindowKeepsRepaintingDuringAPause();
    void stopAllEndsAPauseInProgressAndLaterPausesReturnAtOnce();
    void stopAllEndsEveryNestedPause();
};

void EventLoopPacerTest::aPauseLastsAtLeastItsTimeAndNotMuchLonger_data()
{
    QTest::addColumn<double>("seconds");
    QTest::newRow("between rounds") << 0.25;
    QTest::newRow("a silent flash") << 0.5;
    QTest::newRow("nothing") << 0.0;
}

void EventLoopPacerTest::aPauseLastsAtLeastItsTimeAndNotMuchLonger()
{
    QFETCH(double, seconds);
    EventLoopPacer pacer;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(pacer.pause(seconds));
    const double took = double(clock.nsecsElapsed()) / 1e9;
    // A pause may not end early and may overrun by under half a second, so 0.25 must take between
    // 0.25 and 0.75 s; even 0.0 must return true.
    QVERIFY2(took >= seconds && took < seconds + 0.5, qPrintable(QString::number(took)));
}

void EventLoopPacerTest::timersKeepFiringDuringAPause()
{
    EventLoopPacer pacer;
    QTimer timer;
    int ticks = 0;
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A 20 ms timer over a 0.5 s pause gives the 25 ticks the check below refers to.
    timer.start(20);
    QVERIFY(pacer.pause(0.5));
    // 25 ticks fit; a loaded machine may lose some, a blocked wait would give none.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

void EventLoopPacerTest::aWindowKeepsRepaintingDuringAPause()
{
    EventLoopPacer pacer;
    PaintCounter widget;
    widget.resize(100, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    // Zeroing after the exposure paints leaves only the paint caused by the update queued at 50
    // ms.
    widget.paints = 0;

    QTimer::singleShot(50, &widget, [&widget] { widget.update(); });
    QVERIFY(pacer.pause(0.5));
    QVERIFY(widget.paints >= 1);
}

void EventLoopPacerTest::stopAllEndsAPauseInProgressAndLaterPausesReturnAtOnce()
{
    EventLoopPacer pacer;
    // The stop fires from inside the pause's own event loop, 100 ms in.
    QTimer::singleShot(100, [&pacer] { pacer.stopAll(); });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!pacer.pause(5.0));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(pacer.stopped());

    // At once, not after the five seconds asked for: even a busy machine gives the thread back
    // well within one.
    clock.restart();
    // The pacer stays stopped, so this second pause also reports false.
    QVERIFY(!pacer.pause(5.0));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

void EventLoopPacerTest::stopAllEndsEveryNestedPause()
{
    // A handler that runs inside a wait (a menu command during a flash) may wait itself; closing
    // the program then has to unwind both.
    EventLoopPacer pacer;
    // Starting at true means the check at the end proves the inner pause really returned false.
    bool innerCompleted = true;
    bool innerRan = false;
    // Fires 50 ms into the outer pause and starts a second pause nested inside it.
    QTimer::singleShot(50, [&] {
        innerRan = true;
        innerCompleted = pacer.pause(5.0);
    });
    // At 150 ms the inner pause is running, so one stopAll must end both it and the outer one.
    QTimer::singleShot(150, [&pacer] { pacer.stopAll(); });
    QElapsedTimer clock;
    clock.start();
    const bool outerCompleted = pacer.pause(5.0);
    QVERIFY(innerRan);
    QVERIFY(!innerCompleted);
    QVERIFY(!outerCompleted);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_MAIN(EventLoopPacerTest)
#include "test_event_loop_pacer.moc"
