#include "ui/sound/ClipStore.h"

#include <QFile>

namespace tonnix {

ClipStore::ClipStore()
{
    for (auto &clip : clips)
        clip.durationSeconds = FallbackSeconds;
    unknown.durationSeconds = FallbackSeconds;
}

ClipStore ClipStore::fromResources()
{
    ClipStore store;
    for (int identifier = FirstClip; identifier <= LastClip; ++identifier) {
        QFile file(resourcePath(identifier));
        if (file.open(QIODevice::ReadOnly))
            store.setImage(identifier, file.readAll());
    }
    return store;
}

QString ClipStore::resourcePath(int identifier)
{
    return QStringLiteral(":/clips/clip%1.wav").arg(identifier);
}

void ClipStore::setImage(int identifier, QByteArrayView image)
{
    if (identifier < FirstClip || identifier > LastClip)
        return;
    clips[size_t(identifier - FirstClip)] = load(image);
}

const StoredClip &ClipStore::clip(int identifier) const
{
    if (identifier < FirstClip || identifier > LastClip)
        return unknown;
    return clips[size_t(identifier - FirstClip)];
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
