/*
 * Derives the board's layout from the client size: a central circle split into four quarter-turn
 * pads, and fixed-radius quarter circles at the window's corners. Hit tests use the same centre
 * and radius as the drawn pads.
 */
#include "core/game/BoardGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tonnix {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

} // namespace

// For a 400 by 300 client area: centre (200, 150), radius 150 * 3 / 4 = 112.5.
BoardGeometry::BoardGeometry(float clientWidth, float clientHeight)
    : width(clientWidth)
    , height(clientHeight)
    , centreX(clientWidth / 2)
    , centreY(clientHeight / 2)
    , radius(std::min(centreX, centreY) * 3 / 4)
{
}

Pad BoardGeometry::hitTestPad(float x, float y) const
{
    const float dx = x - centreX;
    const float dy = y - centreY;
    const float d = std::sqrt(dx * dx + dy * dy);
    // A point exactly on the rim counts as outside.
    if (d >= radius)
        return Pad::None;
    // A point exactly on an axis goes to the right or bottom pad.
    if (dx >= 0)
        return dy >= 0 ? Pad::BottomRight : Pad::TopRight;
    return dy >= 0 ? Pad::BottomLeft : Pad::TopLeft;
}

Sector BoardGeometry::padSector(Pad pad) const
{
    if (!isPad(pad))
        return {};
    const float start = static_cast<float>(indexOf(pad)) * Pi / 2;
    return {centreX, centreY, radius, start, start + Pi / 2};
}

Sector BoardGeometry::cornerSector(Corner corner) const
{
    switch (corner) {
    case Corner::TopRight: return {width, 0, CornerRadius, Pi, 3 * Pi / 2};
    case Corner::TopLeft: return {0, 0, CornerRadius, 3 * Pi / 2, 2 * Pi};
    case Corner::BottomLeft: return {0, height, CornerRadius, 0, Pi / 2};
    case Corner::BottomRight: return {width, height, CornerRadius, Pi / 2, Pi};
    }
    return {};
}

} // namespace tonnix
