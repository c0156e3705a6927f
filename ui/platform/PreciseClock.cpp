/*
 * Wakes its owner at an instant of the steady clock through one precise single-shot timer. It
 * takes input moments from the application's DisplayStamps.
 */
#include "ui/platform/PreciseClock.h"

#include "ui/platform/DisplayStamps.h"

#include <chrono>

namespace tonnix {

PreciseClock::PreciseClock(QObject *parent)
    : QObject(parent)
{
    timer.setParent(this);
    timer.setObjectName(QStringLiteral("TimeOutTimer"));
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &PreciseClock::fire);
    // The display's clock is learnt from its events from now on, before the first press.
    DisplayStamps::forApplication();
}

Instant PreciseClock::monotonicNow()
{
    return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now().time_since_epoch());
}

Instant PreciseClock::now() const
{
    return monotonicNow();
}

void PreciseClock::wakeAt(Instant when)
{
    // Kept so that fire can tell an early timeout.
    due = when;
    // An instant already past starts the timer at zero.
    timer.start(std::max(milliseconds(0), when - now()));
}

void PreciseClock::cancelWake()
{
    timer.stop();
}

void PreciseClock::fire()
{
    const Instant current = now();
    // A timeout before `due` re-arms for the rest instead of waking early.
    if (current < due) {
        timer.start(due - current);
        return;
    }
    wake();
}

std::optional<Instant> PreciseClock::madeAt(const QInputEvent &event)
{
    return DisplayStamps::forApplication().madeAt(event);
}

} // namespace tonnix
