#pragma once

namespace tonnix {

// The stored clips, by resource identifier. The clip of pad p is p + 9.
inline constexpr int ClipFail = 14;
inline constexpr int ClipHighScore = 15;

constexpr int padClip(int pad)
{
    return pad + 9;
}

enum class ClipMode {
    Synchronous,  // returns when the clip has played to its end
    Asynchronous, // returns at once; the clip plays on until it ends or the next clip starts
};

// Where the game sends its clips. The real player writes to the sound server; tests record.
class ClipPlayback {
public:
    virtual ~ClipPlayback() = default;

    // A synchronous clip returns after the clip's own length, also when no sound can be made.
    // Returns false when a synchronous wait was cut short because the program is closing.
    virtual bool playClip(int identifier, ClipMode mode) = 0;

    // Called before a clip whose light may wait for it (a pad of the playback): readies an
    // output that rests after a quiet spell, so that the clip is heard the moment it starts.
    // An output that is always ready does nothing.
    virtual void wakeOutput() {}
};

} // namespace tonnix
