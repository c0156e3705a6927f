#pragma once

#include "core/game/Pads.h"

namespace tonnix {

// Main window client area, in twips.
inline constexpr int MainClientWidth = 7125;
inline constexpr int MainClientHeight = 6195;

// The corner patches are quarters of a disc of this radius, in twips.
inline constexpr float CornerRadius = 1500.0f;

// A filled pie sector in client twips; angles in radians, counter-clockwise from the positive x
// axis as seen on screen (pi/2 points up).
struct Sector {
    float centreX = 0;
    float centreY = 0;
    float radius = 0;
    float startAngle = 0;
    float endAngle = 0;
};

// The round board in the middle of the main window: computed once from the client size, which
// never changes (the window has a fixed frame).
class BoardGeometry {
public:
    BoardGeometry(float clientWidth, float clientHeight);

    // Maps a point in client twips to the pad under it, Pad::None when it misses the board.
    // Ties: the vertical axis belongs to the right-hand pads, the horizontal axis to the lower
    // pads, the centre to the bottom right pad and the rim to no pad.
    Pad hitTestPad(float x, float y) const;

    // The top right pad spans the first quarter turn from 3 o'clock, each following pad the
    // next one counter-clockwise; no pad gives an empty sector.
    Sector padSector(Pad pad) const;

    // The quarter of a disc of CornerRadius around that corner of the client area that lies
    // inside it.
    Sector cornerSector(Corner corner) const;

    float clientWidth() const { return width; }
    float clientHeight() const { return height; }
    float boardCentreX() const { return centreX; }
    float boardCentreY() const { return centreY; }
    // Three quarters of the shorter half-side, so the board keeps clear of the corner patches.
    float boardRadius() const { return radius; }

private:
    float width;
    float height;
    float centreX;
    float centreY;
    float radius;
};

} // namespace tonnix
