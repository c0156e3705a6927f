#pragma once

class QCursor;

namespace tonnix {

// The pointing hand shown over the About window's links. Its hot spot lies a few pixels to the
// right of the fingertip (x 12..13, y 5), not on it; the links are whole labels, so the offset
// never makes a click miss.
inline constexpr int LinkCursorHotX = 19;
inline constexpr int LinkCursorHotY = 4;

// The hand from the program's resources; the arrow if the picture cannot be read.
QCursor linkCursor();

} // namespace tonnix
