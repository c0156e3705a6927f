#include "ui/sound/ClipPlayer.h"

#include <QApplication>

#include <chrono>

namespace tonnix {

ClipPlayer::ClipPlayer(QObject *parent)
    : ClipPlayer(ClipStore::fromResources(), parent)
{
}

ClipPlayer::ClipPlayer(ClipStore store, QObject *parent)
    : QObject(parent)
    , store(std::move(store))
    , output(streamIdentity())
{
    restTimer.setSingleShot(true);
    connect(&restTimer, &QTimer::timeout, this, &ClipPlayer::restWhenQuiet);
    openOutput(OpenWaitMs);
}

ClipPlayer::~ClipPlayer() = default;

StreamIdentity ClipPlayer::streamIdentity()
{
    return {"Tonnix", TONNIX_APP_ID, "Game sounds"};
}

std::chrono::milliseconds ClipPlayer::playClip(Clip which, ClipMode)
{
    const StoredClip &clip = store.clip(which);
    current = which;
    // Both modes start the same way, at once: the caller holds a synchronous clip's step for
    // its length.
    if (!startOnOutput(clip))
        QApplication::beep();
    return clip.length();
}

bool ClipPlayer::isSounding() const
{
    return !soundingUntil.hasExpired();
}

bool ClipPlayer::outputAvailable() const
{
    return output.isOpen();
}

bool ClipPlayer::outputResting() const
{
    return output.isResting();
}

QString ClipPlayer::outputSink() const
{
    return QString::fromStdString(output.sinkName());
}

bool ClipPlayer::startOnOutput(const StoredClip &clip)
{
    if (!clip.playable())
        return false;
    if (!output.isOpen()) {
        if (lastFailedOpen.isValid() && !lastFailedOpen.hasExpired(ReopenIntervalMs))
            return false;
        if (!openOutput(ReopenWaitMs))
            return false;
    }
    // The silence after the clip lasts a second past the moment the stream is due to rest.
    if (!output.play(clip.samples, std::chrono::milliseconds(RestAfterMs + 1000)))
        return false;
    const std::chrono::milliseconds length = clip.length();
    soundingUntil = QDeadlineTimer(length, Qt::PreciseTimer);
    restTimer.start(length + std::chrono::milliseconds(RestAfterMs));
    return true;
}

bool ClipPlayer::openOutput(int waitMs)
{
    const bool opened = output.open(std::chrono::milliseconds(waitMs));
    if (opened)
        lastFailedOpen.invalidate();
    else
        lastFailedOpen.start();
    return opened;
}

void ClipPlayer::restWhenQuiet()
{
    if (isSounding()) {
        restTimer.start(RestAfterMs);
        return;
    }
    output.rest();
}

} // namespace tonnix
