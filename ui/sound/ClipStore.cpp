#include "ui/sound/ClipStore.h"

#include <QFile>

namespace tonnix {

ClipStore::ClipStore()
{
    for (auto &clip : clips)
        clip.durationSeconds = FallbackSeconds;
}

ClipStore ClipStore::fromResources()
{
    ClipStore store;
    for (const Clip clip : AllClips) {
        QFile file(resourcePath(clip));
        if (file.open(QIODevice::ReadOnly))
            store.setImage(clip, file.readAll());
    }
    return store;
}

QString ClipStore::resourcePath(Clip clip)
{
    // The resources keep the clips' old identifiers, 10 to 15, in the order of Clip.
    return QStringLiteral(":/clips/clip%1.wav").arg(10 + static_cast<int>(clip));
}

void ClipStore::setImage(Clip clip, QByteArrayView image)
{
    clips[static_cast<std::size_t>(clip)] = load(image);
}

const StoredClip &ClipStore::clip(Clip clip) const
{
    return clips[static_cast<std::size_t>(clip)];
}

StoredClip ClipStore::load(QByteArrayView image)
{
    StoredClip clip;
    clip.wave = WaveClip::parse(image);
    if (clip.wave) {
        clip.durationSeconds = clip.wave->durationSeconds();
        clip.samples = clip.wave->toStreamSamples();
    } else {
        // A clip cut short (a damaged resource) fails to parse, but its header still says
        // how long it was meant to last; the game keeps its pace with that.
        clip.durationSeconds = WaveClip::claimedSeconds(image).value_or(FallbackSeconds);
    }
    // A clip without a single sample would make a pad flash with sound invisible.
    if (clip.durationSeconds <= 0.0)
        clip.durationSeconds = FallbackSeconds;
    return clip;
}

} // namespace tonnix
