#pragma once

#include <QtGlobal>

namespace tonnix {

inline constexpr qint16 SoundOn = 10;
inline constexpr qint16 SoundOff = 11;

// The sound option as read from the settings file. Only 10 means on; any other value means off
// and is kept as read, so that it is written back unchanged unless the player switches it.
struct SoundOption {
    qint16 soundSetting = SoundOn;

    bool isOn() const { return soundSetting == SoundOn; }
};

} // namespace tonnix
