#pragma once

#include "core/game/BoardGeometry.h"

namespace tonnix {

class ClipPlayback;
class Pacer;
struct SoundOption;

// What the flash draws on: the main window's board.
class PadSurface {
public:
    virtual ~PadSurface() = default;
    // Both show on screen before they return; any number but 1..4 draws nothing.
    virtual void drawPadLit(Pad pad) = 0;
    virtual void drawPadNormal(Pad pad) = 0;
};

// Takes the mouse away from the player while a pad is lit, and gives it back. Locks never nest.
class InputLocker {
public:
    virtual ~InputLocker() = default;
    virtual void lockCursor() = 0;
    virtual void unlockCursor() = 0;
};

// One flash of a pad: lit, (lock), its clip to the end or half a second, dim, (unlock).
class PadFlash {
public:
    PadFlash(PadSurface &surface, InputLocker &locker, ClipPlayback &clips, Pacer &pacer,
             const SoundOption &sound);

    // Returns false when the wait was cut short because the program is closing. The pad is
    // drawn dim and the lock given back either way.
    bool flashPad(Pad pad, bool lockCursor);

    static constexpr double SilentFlashSeconds = 0.5;

private:
    PadSurface &surface;
    InputLocker &locker;
    ClipPlayback &clips;
    Pacer &pacer;
    const SoundOption &sound;
};

} // namespace tonnix
