/*
 * A read-only device that the audio sink pulls from. play() sets a clip's samples and a count of
 * silent samples to go first; each readData fills the request with that silence, then the clip,
 * then zeros. Every read returns all it was asked for, so the sink never runs dry.
 */
#include "ui/sound/ClipStream.h"

#include <algorithm>
#include <cstring>

namespace tonnix {

ClipStream::ClipStream(QObject *parent)
    : QIODevice(parent)
{
    // Unbuffered: QIODevice would otherwise read ahead kilobytes, and a new clip would only be
    // heard after the old one's buffered samples.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void ClipStream::play(std::span<const qint16> samples, size_t silenceFirst)
{
    current = samples;
    position = 0;
    leadIn = silenceFirst;
    Q_EMIT readyRead();
}

void ClipStream::stop()
{
    current = {};
    position = 0;
    leadIn = 0;
}

qint64 ClipStream::readData(char *data, qint64 maxSize)
{
    // Whole samples only: a maxSize of 7 bytes gives 3 samples and returns 6 bytes; a negative
    // size gives none.
    const auto wanted = size_t(std::max<qint64>(0, maxSize) / qint64(sizeof(qint16)));
    const size_t silent = std::min(wanted, leadIn);
    std::memset(data, 0, silent * sizeof(qint16));
    leadIn -= silent;
    const size_t fromClip = std::min(wanted - silent, current.size() - position);
    if (fromClip > 0)
        std::memcpy(data + silent * sizeof(qint16), current.data() + position,
                    fromClip * sizeof(qint16));
    const size_t filled = silent + fromClip;
    // Whatever the lead-in and the clip leave unfilled is silence.
    std::memset(data + filled * sizeof(qint16), 0, (wanted - filled) * sizeof(qint16));
    position += fromClip;
    delivered += qint64(wanted);
    return qint64(wanted * sizeof(qint16));
}

qint64 ClipStream::writeData(const char *, qint64)
{
    // The stream is only read; writing is refused.
    return -1;
}

} // namespace tonnix
