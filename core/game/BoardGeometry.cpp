#include "core/game/BoardGeometry.h"

#include <cmath>

namespace tonnix {

namespace {

float MinOf(float a, float b)
{
    return a <= b ? a : b;
}

} // namespace

bool isPad(Pad pad)
{
    return pad >= 1 && pad <= PadCount;
}

Rgb padNormalColour(Pad pad)
{
    switch (pad) {
    case 1: return {0, 0, 128};
    case 2: return {128, 0, 0};
    case 3: return {0, 128, 0};
    case 4: return {128, 128, 0};
    default: return {};
    }
}

Rgb padLitColour(Pad pad)
{
    switch (pad) {
    case 1: return {0, 0, 255};
    case 2: return {255, 0, 0};
    case 3: return {0, 255, 0};
    case 4: return {255, 255, 0};
    default: return {};
    }
}

BoardGeometry::BoardGeometry(float width, float height)
    : clientWidth(width)
    , clientHeight(height)
    , boardCentreX(width / 2)
    , boardCentreY(height / 2)
    , boardRadius(MinOf(boardCentreX, boardCentreY) * 3 / 4)
{
}

Pad BoardGeometry::HitTestPad(float x, float y) const
{
    const float dx = x - boardCentreX;
    const float dy = y - boardCentreY;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d >= boardRadius)
        return NoPad;
    if (dx >= 0)
        return dy >= 0 ? 4 : 1;
    return dy >= 0 ? 3 : 2;
}

Sector BoardGeometry::padSector(Pad pad) const
{
    if (!isPad(pad))
        return {};
    // Pad 1 starts at 0 and each following pad a quarter turn further counter-clockwise.
    const float start = static_cast<float>(pad - 1) * piValue / 2;
    return {boardCentreX, boardCentreY, boardRadius, start, start + piValue / 2};
}

Sector BoardGeometry::cornerSector(int corner) const
{
    const float pi = piValue;
    switch (corner) {
    case 1: return {0, 0, cornerRadius, 3 * pi / 2, 2 * pi};
    case 2: return {clientWidth, 0, cornerRadius, pi, 3 * pi / 2};
    case 3: return {clientWidth, clientHeight, cornerRadius, pi / 2, pi};
    case 4: return {0, clientHeight, cornerRadius, 0, pi / 2};
    default: return {};
    }
}

} // namespace tonnix
