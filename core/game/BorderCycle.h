#pragma once

#include "core/game/Colour.h"
#include "core/game/Pads.h"

#include <array>
#include <cstddef>

namespace tonnix {

// The slow colour cycle of the four corner patches of the main window. Each corner fades, one
// component step per tick, through olive, navy, maroon and green and back to olive, 128 ticks a
// fade. The corners start a quarter of a cycle apart, so the pattern turns clockwise around the
// window: the top left corner always shows what the bottom left one showed 128 ticks before.
class BorderCycle {
public:
    static constexpr Rgb Olive{128, 128, 0};
    static constexpr Rgb Navy{0, 0, 128};
    static constexpr Rgb Maroon{128, 0, 0};
    static constexpr Rgb Green{0, 128, 0};

    // The colour a corner shows at load and after the option is switched off.
    static constexpr Rgb startColour(Corner corner)
    {
        switch (corner) {
        case Corner::TopRight: return Green;
        case Corner::TopLeft: return Olive;
        case Corner::BottomLeft: return Navy;
        case Corner::BottomRight: return Maroon;
        }
        return {};
    }

    BorderCycle() { resetBorderColours(); }

    // Puts every corner back at its start colour and makes that colour its phase. Draws nothing:
    // the patches on screen keep their last drawing until the next repaint.
    void resetBorderColours();

    // Moves a corner one step along its fade; on the tick that reaches the next key colour, that
    // colour becomes the corner's new phase.
    void stepCorner(Corner corner);

    // One tick of the animation: every corner one step along its fade.
    void stepBorderColours();

    Rgb borderColour(Corner corner) const { return colours[indexOf(corner)]; }
    // The key colour at which the corner's current fade began.
    Rgb borderPhase(Corner corner) const { return phases[indexOf(corner)]; }

private:
    std::array<Rgb, AllCorners.size()> colours{};
    std::array<Rgb, AllCorners.size()> phases{};
};

} // namespace tonnix
