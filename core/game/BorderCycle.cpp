#include "core/game/BorderCycle.h"

#include <cassert>

namespace tonnix {

void BorderCycle::ResetBorderColours()
{
    for (int i = 1; i <= CornerCount; ++i) {
        const Rgb start = startColour(i);
        red[slot(i)] = start.red;
        green[slot(i)] = start.green;
        blue[slot(i)] = start.blue;
        phase[slot(i)] = Rgb{red[slot(i)], green[slot(i)], blue[slot(i)]};
        colour[slot(i)] = phase[slot(i)];
    }
}

void BorderCycle::StepCorner(int i)
{
    assert(i >= 1 && i <= CornerCount);
    auto &r = red[slot(i)];
    auto &g = green[slot(i)];
    auto &b = blue[slot(i)];
    const Rgb current = phase[slot(i)];

    // Each fade moves only the components that differ between its two key colours, so every fade
    // lasts exactly 128 ticks and ends on the next key colour, never past it.
    bool reachedNext = false;
    if (current == Olive) {
        --r;
        --g;
        ++b;
        reachedNext = r == 0 && g == 0 && b == 128;
    } else if (current == Navy) {
        ++r;
        --b;
        reachedNext = r == 128 && b == 0;
    } else if (current == Maroon) {
        --r;
        ++g;
        reachedNext = r == 0 && g == 128;
    } else if (current == Green) {
        ++r;
        reachedNext = r == 128;
    }

    colour[slot(i)] = Rgb{r, g, b};
    if (reachedNext)
        phase[slot(i)] = colour[slot(i)];
}

} // namespace tonnix
