#include "core/game/PadFlash.h"

#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"

namespace tonnix {

PadFlash::PadFlash(PadSurface &surface, ClipPlayback &clips, const SoundOption &sound)
    : surface(surface)
    , clips(clips)
    , sound(sound)
{
}

milliseconds PadFlash::begin(Pad pad)
{
    end();
    // The light first: the note follows it, never the other way round.
    surface.drawPadLit(pad);
    litPad = pad;
    return sound.isOn() ? clips.playClip(padClip(pad), ClipMode::Synchronous) : SilentFlash;
}

void PadFlash::end()
{
    if (litPad != Pad::None)
        surface.drawPadNormal(litPad);
    litPad = Pad::None;
}

} // namespace tonnix
