#include "core/game/BorderCycle.h"

namespace tonnix {

void BorderCycle::resetBorderColours()
{
    for (const Corner corner : AllCorners) {
        colours[indexOf(corner)] = startColour(corner);
        phases[indexOf(corner)] = startColour(corner);
    }
}

void BorderCycle::stepBorderColours()
{
    for (const Corner corner : AllCorners)
        stepCorner(corner);
}

void BorderCycle::stepCorner(Corner corner)
{
    Rgb &c = colours[indexOf(corner)];
    const Rgb phase = phases[indexOf(corner)];

    // Each fade moves only the components that differ between its two key colours, so every fade
    // lasts exactly 128 ticks and ends on the next key colour, never past it.
    bool reachedNext = false;
    if (phase == Olive) {
        --c.red;
        --c.green;
        ++c.blue;
        reachedNext = c.red == 0 && c.green == 0 && c.blue == 128;
    } else if (phase == Navy) {
        ++c.red;
        --c.blue;
        reachedNext = c.red == 128 && c.blue == 0;
    } else if (phase == Maroon) {
        --c.red;
        ++c.green;
        reachedNext = c.red == 0 && c.green == 128;
    } else if (phase == Green) {
        ++c.red;
        reachedNext = c.red == 128;
    }

    if (reachedNext)
        phases[indexOf(corner)] = c;
}

} // namespace tonnix
