#pragma once

// The corner patches by the numbers the game's players have always used for them: 1 top left,
// then clockwise round the window, so that tables of cases read as they always have.

#include "core/game/Pads.h"

#include <array>

namespace tonnix::testing {

inline constexpr std::array<Corner, 4> ClockwiseFromTopLeft{
    Corner::TopLeft, Corner::TopRight, Corner::BottomRight, Corner::BottomLeft};

inline Corner cornerNumbered(int number)
{
    return ClockwiseFromTopLeft.at(static_cast<std::size_t>(number - 1));
}

} // namespace tonnix::testing
