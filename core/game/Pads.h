#pragma once

#include "core/game/Colour.h"

#include <QString>
#include <Qt>

#include <cstdint>

namespace tonnix {

// Pad numbers: 1 top right (blue), 2 top left (red), 3 bottom left (green), 4 bottom right
// (yellow); 0 is no pad.
using Pad = std::int16_t;
inline constexpr Pad NoPad = 0;
inline constexpr int PadCount = 4;

bool isPad(Pad pad);

// The pad as the board shows it at rest and while it is lit; black for anything but 1 to 4.
Rgb padNormalColour(Pad pad);
Rgb padLitColour(Pad pad);

// How the pad is named to players who listen rather than look: "Blue pad, top right".
QString padName(Pad pad);

// The keys that press the pad, in words: "Key W or keypad 9".
QString padKeys(Pad pad);

// The pad a key presses, NoPad for any other key. The letters Q, W, A, S and the keypad's 7, 9,
// 1, 3 sit on the keyboard as the pads sit on the board; with Num Lock off the keypad sends its
// navigation keys instead of digits, and those count too. A key held with Ctrl, Alt or Meta is a
// shortcut, never a pad.
Pad padForKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace tonnix
