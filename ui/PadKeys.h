#pragma once

#include "core/game/Pads.h"

#include <QtGlobal>

class QKeyEvent;

namespace tonnix {

// The letter keys that press the pads are keys by their place on the keyboard, not by the letter
// the layout prints on them: the four keys where a US keyboard has Q, W, A and S lie as the pads
// lie on the board, on an AZERTY or a QWERTZ keyboard as well. A place is told by the key's XKB key
// code, which X11 and Wayland both give; where the platform gives none (0), the letter counts as
// it is. The keypad goes by its keys, which lie alike on every layout.
Pad padForKeyPress(int key, Qt::KeyboardModifiers modifiers, quint32 xkbKeyCode);

// The XKB key code of the letter key that presses the pad, wherever the layout puts which letter.
quint32 xkbKeyCodeOf(Pad pad);

// The pad a key event presses, Pad::None for any other key.
Pad padForKeyEvent(const QKeyEvent &event);

} // namespace tonnix
