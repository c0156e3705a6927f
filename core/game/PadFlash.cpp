#include "core/game/PadFlash.h"

#include "core/game/Pacer.h"
#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"

namespace tonnix {

PadFlash::PadFlash(PadSurface &surface, InputLocker &locker, ClipPlayback &clips, Pacer &pacer,
                   const SoundOption &sound)
    : surface(surface)
    , locker(locker)
    , clips(clips)
    , pacer(pacer)
    , sound(sound)
{
}

bool PadFlash::FlashPad(Pad pad, bool lockCursor)
{
    surface.DrawPadLit(pad);
    if (lockCursor)
        locker.LockCursor();
    const bool completed = sound.isOn() ? clips.PlayClip(padClip(pad), ClipMode::Synchronous)
                                        : pacer.Pause(SilentFlashSeconds);
    surface.DrawPadNormal(pad);
    if (lockCursor)
        locker.UnlockCursor();
    return completed;
}

} // namespace tonnix
