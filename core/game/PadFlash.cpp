#include "core/game/PadFlash.h"

#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"

namespace tonnix {

PadFlash::PadFlash(PadSurface &surface, InputLocker &locker, ClipPlayback &clips,
                   const SoundOption &sound)
    : surface(surface)
    , locker(locker)
    , clips(clips)
    , sound(sound)
{
}

milliseconds PadFlash::begin(Pad pad, bool lockCursor)
{
    end();
    surface.drawPadLit(pad);
    litPad = pad;
    if (lockCursor) {
        locker.lockCursor();
        locked = true;
    }
    return sound.isOn() ? clips.playClip(padClip(pad), ClipMode::Synchronous) : SilentFlash;
}

void PadFlash::end()
{
    if (litPad != Pad::None)
        surface.drawPadNormal(litPad);
    litPad = Pad::None;
    if (locked)
        locker.unlockCursor();
    locked = false;
}

} // namespace tonnix
