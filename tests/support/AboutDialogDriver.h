#pragma once

// The opening the About window tests share: open the window, wait for an entry to be fully
// faded in, and move on entry by entry without waiting out the holds.

#include "core/about/CreditCycle.h"
#include "ui/dialogs/AboutDialog.h"

#include <QEventLoop>
#include <QTimer>

namespace tonnix::testing {

inline constexpr int Forever = 24 * 60 * 60 * 1000;

// The fades and the pause between entries run at once, while an entry's hold never ends by
// itself: a test moves on with endHold().
inline int fastPace(int milliseconds)
{
    return milliseconds >= CreditHoldMilliseconds ? Forever : 0;
}

// Runs the event loop until `done()` holds or the time is up, and says whether it holds. Unlike
// QTest::qWaitFor it does not sleep between passes, so a fade of zero-length steps runs through
// at once instead of one step per sleep.
template <class Predicate>
bool runUntil(Predicate done, int timeoutMilliseconds = 5000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(1);
    deadline.start(timeoutMilliseconds);
    loop.exec();
    return done();
}

// The one timer that walks the credits.
inline QTimer *creditTimer(const AboutDialog &window)
{
    return window.findChild<QTimer *>(QStringLiteral("tmrInfo"));
}

// The shown entry is fully faded in and waits out its hold.
inline bool holding(const AboutDialog &window)
{
    const QTimer *timer = creditTimer(window);
    return window.pendingStep().kind == CreditStep::Kind::Hold && timer && timer->isActive();
}

inline bool waitForHold(const AboutDialog &window, int timeoutMilliseconds = 5000)
{
    return runUntil([&] { return holding(window); }, timeoutMilliseconds);
}

// Shows the window and waits until entry 1 has faded in.
inline bool openToFirstHold(AboutDialog &window, int timeoutMilliseconds = 5000)
{
    window.show();
    return waitForHold(window, timeoutMilliseconds) && window.currentEntry() == 1;
}

// Ends the shown entry's hold with the next pass of the event loop, as if its time were up.
inline bool cutHoldShort(const AboutDialog &window)
{
    if (!holding(window))
        return false;
    creditTimer(window)->start(0);
    return true;
}

// Ends the hold and waits until the next entry has faded in and holds.
inline bool endHold(const AboutDialog &window)
{
    const int entry = window.currentEntry();
    if (!cutHoldShort(window))
        return false;
    return runUntil([&] { return holding(window) && window.currentEntry() != entry; });
}

// Moves on, hold by hold, until `entry` is fully faded in.
inline bool advanceTo(const AboutDialog &window, int entry)
{
    while (window.currentEntry() != entry) {
        if (!endHold(window))
            return false;
    }
    return holding(window);
}

} // namespace tonnix::testing
