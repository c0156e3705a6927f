#pragma once

#include "core/game/BoardGeometry.h"
#include "core/game/GameClock.h"

namespace tonnix {

class ClipPlayback;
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

// One flash of a pad, in two halves around a wait that belongs to whoever runs it: begin() lights
// the pad, takes the lock if asked and starts its note, and says how long the pad stays lit (the
// note's length, or half a second without sound); end() dims it and gives the lock back.
class PadFlash {
public:
    PadFlash(PadSurface &surface, InputLocker &locker, ClipPlayback &clips,
             const SoundOption &sound);

    milliseconds begin(Pad pad, bool lockCursor);
    // Ends the flash in progress, if any.
    void end();

    bool lit() const { return litPad != Pad::None; }

    static constexpr milliseconds SilentFlash{500};

private:
    PadSurface &surface;
    InputLocker &locker;
    ClipPlayback &clips;
    const SoundOption &sound;
    Pad litPad = Pad::None;
    bool locked = false;
};

} // namespace tonnix
