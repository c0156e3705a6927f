#include "ui/PreciseClock.h"

#include <QGuiApplication>
#include <QInputEvent>

#include <chrono>

namespace tonnix {

namespace {

// An input stamp older than this is not believed: it comes from another clock (synthetic
// events, a platform that counts from elsewhere).
constexpr milliseconds OldestBelievableStamp{10'000};

} // namespace

PreciseClock::PreciseClock(QObject *parent)
    : QObject(parent)
{
    timer.setParent(this);
    timer.setObjectName(QStringLiteral("TimeOutTimer"));
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &PreciseClock::fire);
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
    due = when;
    timer.start(std::max(milliseconds(0), when - now()));
}

void PreciseClock::cancelWake()
{
    timer.stop();
}

void PreciseClock::fire()
{
    const Instant current = now();
    if (current < due) {
        timer.start(due - current);
        return;
    }
    wake();
}

std::optional<Instant> PreciseClock::madeAt(const QInputEvent &event)
{
    static const bool stampsOnMonotonicClock =
        QGuiApplication::platformName() == u"xcb"
        || QGuiApplication::platformName().startsWith(u"wayland");
    if (!stampsOnMonotonicClock)
        return std::nullopt;
    // The stamps are milliseconds in 32 bits, which wrap every 49.7 days.
    const Instant current = monotonicNow();
    const auto age = static_cast<quint32>(static_cast<quint32>(current.count())
                                          - static_cast<quint32>(event.timestamp()));
    if (milliseconds(age) > OldestBelievableStamp)
        return std::nullopt;
    return current - milliseconds(age);
}

} // namespace tonnix
