#pragma once

namespace tonnix {

enum class Sound {
    On,
    Off,
};

// The sound option as the game holds it for the whole run; the windows switch it, the flash and
// the end of a game read it.
struct SoundOption {
    Sound setting = Sound::On;

    bool isOn() const { return setting == Sound::On; }
};

} // namespace tonnix
