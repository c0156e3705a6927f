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

// One flash of a pad, in two halves around a wait that belongs to whoever runs it: begin() lights
// the pad and then starts its note, and says how long the pad stays lit (the note's length, or
// half a second without sound); end() dims it. A pad of the playback and a pressed pad flash
// alike; whether the mouse is the player's meanwhile is the round's business.
class PadFlash {
public:
    PadFlash(PadSurface &surface, ClipPlayback &clips, const SoundOption &sound);

    milliseconds begin(Pad pad);
    // Ends the flash in progress, if any.
    void end();

    bool lit() const { return litPad != Pad::None; }

    static constexpr milliseconds SilentFlash{500};

private:
    PadSurface &surface;
    ClipPlayback &clips;
    const SoundOption &sound;
    Pad litPad = Pad::None;
};

} // namespace tonnix
