#pragma once

#include "core/game/Colour.h"

#include <array>
#include <cstdint>

namespace tonnix {

// The slow colour cycle of the four corner patches of the main window. Each corner fades, one
// component step per tick, through olive, navy, maroon and green and back to olive, 128 ticks a
// fade. The corners start a quarter of a cycle apart, so the pattern turns clockwise around the
// window: corner 1 always shows what corner 4 showed 128 ticks before.
//
// Corners are numbered 1 (top left), 2 (top right), 3 (bottom right), 4 (bottom left). The
// accessors take that number; the arrays behind them have five slots and slot 0 is never used,
// so the corner number is the index everywhere.
class BorderCycle {
public:
    static constexpr int CornerCount = 4;

    static constexpr Rgb Olive{128, 128, 0};
    static constexpr Rgb Navy{0, 0, 128};
    static constexpr Rgb Maroon{128, 0, 0};
    static constexpr Rgb Green{0, 128, 0};

    // The colour corner i shows at load and after the option is switched off.
    static constexpr Rgb startColour(int i)
    {
        constexpr std::array<Rgb, CornerCount + 1> start{Rgb{}, Olive, Green, Maroon, Navy};
        return start[static_cast<std::size_t>(i)];
    }

    BorderCycle() { ResetBorderColours(); }

    // Puts every corner back at its start colour and makes that colour its phase. Draws nothing:
    // the patches on screen keep their last drawing until the next repaint.
    void ResetBorderColours();

    // Moves corner i one step along its fade; on the tick that reaches the next key colour, that
    // colour becomes the corner's new phase.
    void StepCorner(int i);

    // One tick of the animation: each corner is stepped and then drawn before the next corner is
    // stepped, so `drawCorner(i)` sees corner i already moved and corners after it not yet.
    template <class Draw>
    void StepBorderColours(Draw &&drawCorner)
    {
        for (int i = 1; i <= CornerCount; ++i) {
            StepCorner(i);
            drawCorner(i);
        }
    }

    std::uint8_t borderRed(int i) const { return red[slot(i)]; }
    std::uint8_t borderGreen(int i) const { return green[slot(i)]; }
    std::uint8_t borderBlue(int i) const { return blue[slot(i)]; }
    Rgb borderColour(int i) const { return colour[slot(i)]; }
    // The key colour at which the corner's current fade began.
    Rgb borderPhase(int i) const { return phase[slot(i)]; }

private:
    static std::size_t slot(int i) { return static_cast<std::size_t>(i); }

    std::array<std::uint8_t, CornerCount + 1> red{};
    std::array<std::uint8_t, CornerCount + 1> green{};
    std::array<std::uint8_t, CornerCount + 1> blue{};
    std::array<Rgb, CornerCount + 1> colour{};
    std::array<Rgb, CornerCount + 1> phase{};
};

} // namespace tonnix
