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

std::chrono::milliseconds ClipPlayer::playClip(Clip which, ClipMode mode)
{
    const StoredClip &clip = store.clip(which);
    current = which;
    if (!startOnOutput(clip, mode))
        QApplication::beep();
    return clip.length();
}

void ClipPlayer::wakeOutput()
{
    if (output.isResting() && output.wake())
        restTimer.start(RestAfterMs);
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

bool ClipPlayer::startOnOutput(const StoredClip &clip, ClipMode mode)
{
    if (!clip.playable())
        return false;
    if (!output.isOpen()) {
        if (lastFailedOpen.isValid() && !lastFailedOpen.hasExpired(ReopenIntervalMs))
            return false;
        if (!openOutput(ReopenWaitMs))
            return false;
    }
    // Nobody waits for an asynchronous clip, so a resting output is woken in full first.
    if (mode == ClipMode::Asynchronous)
        wakeOutput();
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
