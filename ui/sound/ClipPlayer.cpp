#include "ui/sound/ClipPlayer.h"

#include <QApplication>

#include <chrono>
#include <utility>

namespace tonnix {

ClipPlayer::ClipPlayer(QObject *parent)
    : ClipPlayer(ClipStore::fromResources(), parent)
{
}

ClipPlayer::ClipPlayer(ClipStore store, QObject *parent)
    : QObject(parent)
    , store(std::move(store))
    , output(streamIdentity(), [this] {
        // On libpulse's thread: the news goes to the window's thread as an event.
        QMetaObject::invokeMethod(this, &ClipPlayer::onOutputChanged, Qt::QueuedConnection);
    })
{
    restTimer.setSingleShot(true);
    connect(&restTimer, &QTimer::timeout, this, &ClipPlayer::restWhenQuiet);
    lateTimer.setSingleShot(true);
    lateTimer.setTimerType(Qt::PreciseTimer);
    connect(&lateTimer, &QTimer::timeout, this, &ClipPlayer::giveUpWaiting);
    openOutput();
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
    // A newer clip takes the place of one still waiting for the output, as it cuts off one
    // that plays.
    waiting.reset();
    lateTimer.stop();
    // Both modes start the same way, at once: the caller holds a synchronous clip's step for
    // its length.
    if (clip.playable() && !output.isOpen() && (output.isOpening() || openOutput())) {
        waiting = which;
        waitingUntil = QDeadlineTimer(LateStartMs, Qt::PreciseTimer);
        lateTimer.start(LateStartMs);
    } else if (!startOnOutput(clip)) {
        QApplication::beep();
    }
    return clip.length();
}

void ClipPlayer::expectClip()
{
    if (!output.isOpen()) {
        if (!output.isOpening())
            openOutput();
        return;
    }
    if (output.isResting()) {
        if (!output.wake(SilenceQueued))
            return;
    } else if (restTimer.remainingTime() >= RestAfterMs) {
        return;
    }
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

bool ClipPlayer::outputOpening() const
{
    return output.isOpening();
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
    if (!output.play(clip.samples, SilenceQueued))
        return false;
    const std::chrono::milliseconds length = clip.length();
    soundingUntil = QDeadlineTimer(length, Qt::PreciseTimer);
    restTimer.start(length + std::chrono::milliseconds(RestAfterMs));
    return true;
}

bool ClipPlayer::openOutput()
{
    // A server that has just failed is not asked again at every clip.
    if (lastFailedOpen.isValid() && !lastFailedOpen.hasExpired(ReopenIntervalMs))
        return false;
    openStarted = output.open();
    if (!openStarted)
        lastFailedOpen.start();
    return openStarted;
}

void ClipPlayer::onOutputChanged()
{
    if (output.isOpen()) {
        openStarted = false;
        lastFailedOpen.invalidate();
        if (waiting && !waitingUntil.hasExpired()) {
            lateTimer.stop();
            const Clip clip = *std::exchange(waiting, std::nullopt);
            if (!startOnOutput(store.clip(clip)))
                QApplication::beep();
        }
        giveUpWaiting();
    } else if (!output.isOpening()) {
        // An open that failed is not tried again for a while; after a server that went away,
        // the next clip looks for it at once.
        if (std::exchange(openStarted, false))
            lastFailedOpen.start();
        giveUpWaiting();
    }
    Q_EMIT outputChanged();
}

void ClipPlayer::giveUpWaiting()
{
    lateTimer.stop();
    if (std::exchange(waiting, std::nullopt))
        QApplication::beep();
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
