#include "core/game/InputStamps.h"

namespace tonnix {

void InputStamps::observe(quint32 stamp, Instant handledAt)
{
    madeAt(stamp, handledAt);
}

Instant InputStamps::madeAt(quint32 stamp, Instant handledAt, InputOrigin origin)
{
    if (origin == InputOrigin::OtherClient)
        return handledAt;
    if (!learnt) {
        learn(stamp, handledAt);
        return handledAt;
    }
    // Differences of 32-bit stamps, read as signed: the display's clock wraps every 49.7 days.
    const auto displayNow = static_cast<quint32>(handledAt.count()) - *learnt;
    const auto age = static_cast<qint32>(displayNow - stamp);
    const auto sinceLatest = static_cast<qint32>(stamp - latestStamp);
    if (age < -Tolerance.count() || sinceLatest < -Tolerance.count() || age > LongestWait.count()) {
        learn(stamp, handledAt);
        return handledAt;
    }
    if (age <= 0) {
        // Handled as soon as it was made: the offset is this event's, a little smaller than
        // the one known.
        learn(stamp, handledAt);
        return handledAt;
    }
    if (sinceLatest > 0)
        latestStamp = stamp;
    return handledAt - milliseconds(age);
}

void InputStamps::learn(quint32 stamp, Instant handledAt)
{
    learnt = static_cast<quint32>(handledAt.count()) - stamp;
    latestStamp = stamp;
}

} // namespace tonnix
