#pragma once

#include "core/game/Colour.h"

#include <array>
#include <cstddef>

namespace tonnix {

// The slow colour cycle of the four corner patches of the main window. Each corner fades, one
// component step per tick, through olive, navy, maroon and green and back to olive, 128 ticks a
// fade. The corners start a quarter of a cycle apart, so the pattern turns clockwise around the
// window: corner 1 always shows what corner 4 showed 128 ticks before.
//
// Corners are numbered 1 (top left), 2 (top right), 3 (bottom right), 4 (bottom left).
class BorderCycle {
public:
    static constexpr int CornerCount = 4;

    static constexpr Rgb Olive{128, 128, 0};
    static constexpr Rgb Navy{0, 0, 128};
    static constexpr Rgb Maroon{128, 0, 0};
    static constexpr Rgb Green{0, 128, 0};

    // The colour a corner shows at load and after the option is switched off.
    static constexpr Rgb startColour(int corner)
    {
        constexpr std::array<Rgb, CornerCount> start{Olive, Green, Maroon, Navy};
        return start[index(corner)];
    }

    BorderCycle() { resetBorderColours(); }

    // Puts every corner back at its start colour and makes that colour its phase. Draws nothing:
    // the patches on screen keep their last drawing until the next repaint.
    void resetBorderColours();

    // Moves a corner one step along its fade; on the tick that reaches the next key colour, that
    // colour becomes the corner's new phase.
    void stepCorner(int corner);

    // One tick of the animation: every corner one step along its fade.
    void stepBorderColours();

    Rgb borderColour(int corner) const { return colours[index(corner)]; }
    // The key colour at which the corner's current fade began.
    Rgb borderPhase(int corner) const { return phases[index(corner)]; }

private:
    static constexpr std::size_t index(int corner) { return static_cast<std::size_t>(corner - 1); }

    std::array<Rgb, CornerCount> colours{};
    std::array<Rgb, CornerCount> phases{};
};

} // namespace tonnix
