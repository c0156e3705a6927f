#pragma once

#include "core/game/Pads.h"

#include <array>
#include <chrono>

namespace tonnix {

// The six clips the program carries: each pad's note, the failure rumble and the fanfare of a
// new high score.
enum class Clip {
    TopRightPad,
    TopLeftPad,
    BottomLeftPad,
    BottomRightPad,
    Fail,
    HighScore,
};

inline constexpr std::array<Clip, 6> AllClips{Clip::TopRightPad,   Clip::TopLeftPad,
                                              Clip::BottomLeftPad, Clip::BottomRightPad,
                                              Clip::Fail,          Clip::HighScore};

// The pad's note; a pad must be given.
constexpr Clip padClip(Pad pad)
{
    return static_cast<Clip>(indexOf(pad));
}

enum class ClipMode {
    Synchronous,  // the game's next step waits for the clip's end (a pad's note)
    Asynchronous, // nothing waits; the clip plays on until it ends or the next clip starts
};

// Where the game sends its clips. The real player writes to the sound server; tests record.
class ClipPlayback {
public:
    virtual ~ClipPlayback() = default;

    // Starts the clip and returns at once with its length, which is how long the game holds a
    // synchronous clip's step, also when no sound can be made (the game keeps its pace).
    virtual std::chrono::milliseconds playClip(Clip clip, ClipMode mode) = 0;
    // A clip is likely soon (the player reaches for New Game): an output that needs time to
    // start may start now, so that the clip's start does not wait for it. Nothing is heard.
    virtual void expectClip() {}
};

} // namespace tonnix
