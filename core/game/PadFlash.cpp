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

bool PadFlash::flashPad(Pad pad, bool lockCursor)
{
    // A flash without its own lock belongs to the playback, where the light may wait for the
    // note: a sound output resting after a quiet spell is readied first. A press lights at once.
    if (!lockCursor && sound.isOn())
        clips.wakeOutput();
    surface.drawPadLit(pad);
    if (lockCursor)
        locker.lockCursor();
    const bool completed = sound.isOn() ? clips.playClip(padClip(pad), ClipMode::Synchronous)
                                        : pacer.pause(SilentFlashSeconds);
    surface.drawPadNormal(pad);
    if (lockCursor)
        locker.unlockCursor();
    return completed;
}

} // namespace tonnix
