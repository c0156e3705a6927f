#include "ui/sound/ClipStore.h"

#include <QFile>

namespace tonnix {

namespace {

quint32 readU32(QByteArrayView bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return quint32(quint8(bytes[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// A clip cut short (a damaged resource) fails to parse, but its header still says how long it
// was meant to last; the game keeps its pace with that. Only the plainest layout is read here:
// `fmt ` at 12 with its byte rate at 28, then `data` at 36 with its size at 40.
std::optional<double> claimedSeconds(QByteArrayView image)
{
    if (image.size() < 44 || image.first(4) != QByteArrayView("RIFF")
        || image.sliced(8, 8) != QByteArrayView("WAVEfmt ")
        || image.sliced(36, 4) != QByteArrayView("data"))
        return std::nullopt;
    const quint32 byteRate = readU32(image, 28);
    const quint32 dataSize = readU32(image, 40);
    // Anything longer than a minute is no clip of this game but a damaged size field.
    if (byteRate == 0 || double(dataSize) / byteRate > 60.0)
        return std::nullopt;
    return double(dataSize) / byteRate;
}

} // namespace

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
        clip.durationSeconds = claimedSeconds(image).value_or(FallbackSeconds);
    }
    // A clip without a single sample would make a pad flash with sound invisible.
    if (clip.durationSeconds <= 0.0)
        clip.durationSeconds = FallbackSeconds;
    return clip;
}

} // namespace tonnix
