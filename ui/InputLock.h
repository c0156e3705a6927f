#pragma once

#include "core/game/RoundController.h"

namespace tonnix {

// Takes the mouse away from the player while the round says so. Linux desktops offer no global
// confinement of the pointer (and warping the user's pointer is hostile), so the lock hides the
// pointer over the program's windows; the board still reports presses, and the round controller,
// which is not awaiting one then, does not judge them. Keyboard shortcuts and menus stay usable.
// Unlocking restores the cursor exactly as it was.
class InputLock : public InputLocker {
public:
    void lockCursor() override;
    void unlockCursor() override;
};

} // namespace tonnix
