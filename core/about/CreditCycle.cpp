/*
 * Steps the About window's credits through show, fade-in, hold and fade-out for each entry in
 * turn, and rounds requested timer intervals up to whole ticks of 1/64 s.
 */
#include "core/about/CreditCycle.h"

#include <QtGlobal>

#include <algorithm>

namespace tonnix {

void CreditCycle::advance()
{
    const bool linked = creditEntry(step.entry).linked();
    const int fadeSteps = fadeStepCount(linked);
    using Kind = CreditStep::Kind;

    switch (step.kind) {
    case Kind::ShowEntry:
        fadeIndex = 0;
        step = {Kind::FadeIn, step.entry, FadeStepMilliseconds, fadeInColour(linked, 0)};
        break;
    case Kind::FadeIn:
        if (++fadeIndex < fadeSteps)
            step.fade = fadeInColour(linked, fadeIndex);
        else
            step = {Kind::Hold, step.entry, CreditHoldMilliseconds, step.fade};
        break;
    case Kind::Hold:
        fadeIndex = 0;
        step = {Kind::FadeOut, step.entry, FadeStepMilliseconds,
                fadeInColour(linked, fadeSteps - 1)};
        break;
    case Kind::FadeOut:
        if (++fadeIndex < fadeSteps) {
            step.fade = fadeInColour(linked, fadeSteps - 1 - fadeIndex);
        } else {
            // Wraps 6 back to 1: 6 % 6 + 1 = 1, while 3 gives 4.
            const int next = step.entry % CreditEntryCount + 1;
            step = {Kind::ShowEntry, next, BetweenCreditsMilliseconds, {}};
        }
        break;
    }
}

int creditTimerPace(int requestedMilliseconds)
{
    constexpr qint64 TicksPerSecond = 64;
    const qint64 requested = std::max(0, requestedMilliseconds);
    // Rounds up to whole ticks, with a minimum of one: 50 ms gives (3200 + 999) / 1000 = 4 ticks,
    // and 0 or 1 ms gives 1.
    const qint64 ticks = std::max<qint64>(1, (requested * TicksPerSecond + 999) / 1000);
    // Converts back to milliseconds, rounding up: 4 ticks give 63 ms and 1 tick gives 16 ms.
    return static_cast<int>((ticks * 1000 + TicksPerSecond - 1) / TicksPerSecond);
}

} // namespace tonnix
