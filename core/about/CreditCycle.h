#pragma once

#include "core/about/Credits.h"

namespace tonnix {

// The pacing of the credits, in the milliseconds the About window asks its timer for.
inline constexpr int CreditOpeningMilliseconds = 10;
inline constexpr int FadeStepMilliseconds = 1;
inline constexpr int CreditHoldMilliseconds = 1500;
inline constexpr int BetweenCreditsMilliseconds = 50;

// One step of the credits. The window waits `waitMilliseconds` after the step before, then
// carries this one out.
struct CreditStep {
    enum class Kind {
        // The entry's text becomes the click target and takes its cursor; nothing is drawn yet.
        ShowEntry,
        // The entry's text is drawn in `fade`, one colour a step.
        FadeIn,
        // The fully faded-in entry stays; the step only marks the end of the wait.
        Hold,
        FadeOut,
    };

    Kind kind = Kind::ShowEntry;
    int entry = 1;
    int waitMilliseconds = CreditOpeningMilliseconds;
    // The text's colour from this step on: what a fade step draws, and during the hold the
    // colour the fade-in ended in. An entry going up has none yet.
    FadeColour fade;

    friend constexpr bool operator==(const CreditStep &, const CreditStep &) = default;
};

// The credits as an endless sequence of steps. Each entry in turn goes up, fades in, holds for a
// second and a half counted from the end of its fade-in, fades out, and after a short pause the
// next entry goes up: 1, 2, ... 6, then 1 again. The first entry goes up shortly after the window
// opens.
class CreditCycle {
public:
    // The step the window is waiting for.
    const CreditStep &current() const { return step; }

    // Moves on to the step after the current one.
    void advance();

private:
    CreditStep step;
    // Which step of its fade the current step is.
    int fadeIndex = 0;
};

// The credits ask for 1 ms per fade step, yet a fade is there to be watched: at a literal
// millisecond it would be over before the eye saw it. The credits therefore run on a pace of 64
// ticks a second: every request is rounded up to whole ticks of 1/64 s, so a step lasts one tick
// and a 64-step fade about a second. Gives the interval in milliseconds.
int creditTimerPace(int requestedMilliseconds);

} // namespace tonnix
