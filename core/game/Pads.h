#pragma once

#include "core/game/Colour.h"

#include <QString>
#include <Qt>

#include <array>
#include <cstddef>
#include <cstdint>

namespace tonnix {

// The board's four pads and the window's four corner patches are numbered alike: counter-clockwise
// from the top right, as angles run on screen. A pad's number (1 to 4) is how the game has always
// named its pads: 1 blue top right, 2 red top left, 3 green bottom left, 4 yellow bottom right.
enum class Pad : std::uint8_t {
    None = 0,
    TopRight = 1,
    TopLeft = 2,
    BottomLeft = 3,
    BottomRight = 4,
};

enum class Corner : std::uint8_t {
    TopRight,
    TopLeft,
    BottomLeft,
    BottomRight,
};

inline constexpr std::size_t PadCount = 4;
inline constexpr std::array<Pad, PadCount> AllPads{Pad::TopRight, Pad::TopLeft, Pad::BottomLeft,
                                                   Pad::BottomRight};
inline constexpr std::array<Corner, PadCount> AllCorners{Corner::TopRight, Corner::TopLeft,
                                                         Corner::BottomLeft, Corner::BottomRight};

constexpr bool isPad(Pad pad)
{
    return pad >= Pad::TopRight && pad <= Pad::BottomRight;
}

// A pad's or a corner's place in arrays of four, in the one order both share.
constexpr std::size_t indexOf(Pad pad)
{
    return static_cast<std::size_t>(pad) - 1;
}

constexpr std::size_t indexOf(Corner corner)
{
    return static_cast<std::size_t>(corner);
}

// The pad's number, 1 to 4; 0 for no pad.
constexpr int padNumber(Pad pad)
{
    return static_cast<int>(pad);
}

// The pad of number 1 to 4; Pad::None for any other number.
constexpr Pad padNumbered(int number)
{
    return number >= 1 && number <= int(PadCount) ? static_cast<Pad>(number) : Pad::None;
}

// The pad as the board shows it at rest and while it is lit; black for no pad.
Rgb padNormalColour(Pad pad);
Rgb padLitColour(Pad pad);

// How the pad is named to players who listen rather than look: "Blue pad, top right".
QString padName(Pad pad);

// The letter a US keyboard shows on the key that presses the pad ('W' for the blue pad); 0 for no
// pad.
char padLetter(Pad pad);

// The keys that press the pad, in words: "Key W or keypad 9". `letterKey` names the letter key as
// the keyboard in use shows it (the key is taken by its place); the US letter when empty.
QString padKeys(Pad pad, const QString &letterKey = QString());

// The pad a key presses, Pad::None for any other key. The letters Q, W, A, S and the keypad's 7,
// 9, 1, 3 sit on the keyboard as the pads sit on the board; with Num Lock off the keypad sends its
// navigation keys instead of digits, and those count too. A key held with Ctrl, Alt or Meta is a
// shortcut, never a pad.
Pad padForKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace tonnix
