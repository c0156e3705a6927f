#pragma once

#include "core/game/Colour.h"

#include <cstdint>

namespace tonnix {

// Pad numbers: 1 top right (blue), 2 top left (red), 3 bottom left (green), 4 bottom right
// (yellow); 0 is no pad.
using Pad = std::int16_t;
inline constexpr Pad NoPad = 0;
inline constexpr int PadCount = 4;

// Main window client area, in twips.
inline constexpr int MainClientWidth = 7125;
inline constexpr int MainClientHeight = 6195;

inline constexpr float cornerRadius = 1500.0f;

// A filled pie sector in client twips; angles in radians, counter-clockwise from the positive x
// axis as seen on screen (pi/2 points up).
struct Sector {
    float centreX = 0;
    float centreY = 0;
    float radius = 0;
    float startAngle = 0;
    float endAngle = 0;
};

Rgb padNormalColour(Pad pad);
Rgb padLitColour(Pad pad);
bool isPad(Pad pad);

// The round board in the middle of the main window: computed once from the client size.
class BoardGeometry {
public:
    BoardGeometry(float clientWidth, float clientHeight);

    // Maps a point in client twips to the pad under it, 0 when it misses the board. Ties: the
    // vertical axis belongs to the right-hand pads, the horizontal axis to the lower pads, the
    // centre to pad 4 and the rim to no pad.
    Pad HitTestPad(float x, float y) const;

    Sector padSector(Pad pad) const;

    // Corner i (1 top left, 2 top right, 3 bottom right, 4 bottom left): the quarter of a disc of
    // cornerRadius around that corner of the client area that lies inside it.
    Sector cornerSector(int corner) const;

    float piValue = 3.1415927f;
    float clientWidth;
    float clientHeight;
    float boardCentreX;
    float boardCentreY;
    float boardRadius;
};

} // namespace tonnix
