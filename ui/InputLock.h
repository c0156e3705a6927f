#pragma once

#include "core/game/PadFlash.h"

namespace tonnix {

// Takes the mouse away from the player while a pad is lit. Linux desktops offer no global
// confinement of the pointer (and warping the user's pointer is hostile), so the lock hides the
// pointer over the program's windows while it holds, and the main window drops the presses the
// board reports meanwhile. Keyboard shortcuts and menus stay usable. Unlocking restores the cursor
// exactly as it was.
class InputLock : public InputLocker {
public:
    ~InputLock() override;

    void lockCursor() override;
    void unlockCursor() override;

    bool isLocked() const { return locked; }

private:
    bool locked = false;
};

} // namespace tonnix
