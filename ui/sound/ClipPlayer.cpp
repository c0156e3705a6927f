#include "ui/sound/ClipPlayer.h"

#include "core/game/Pacer.h"
#include "ui/sound/ClipStream.h"

#include <QApplication>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>

#include <algorithm>

namespace tonnix {

namespace {

QAudioFormat streamFormat()
{
    QAudioFormat format;
    format.setSampleRate(StreamSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

ClipPlayer::ClipPlayer(Pacer &pacer, QObject *parent)
    : ClipPlayer(pacer, ClipStore::fromResources(), parent)
{
}

ClipPlayer::ClipPlayer(Pacer &pacer, ClipStore store, QObject *parent)
    : QObject(parent)
    , pacer(pacer)
    , store(std::move(store))
    , devices(new QMediaDevices(this))
    , stream(new ClipStream(this))
{
    idleTimer.setSingleShot(true);
    connect(&idleTimer, &QTimer::timeout, this, &ClipPlayer::suspendWhenQuiet);
    // Headphones plugged in or a new default chosen in the desktop's settings: the game's sound
    // goes where the rest of the desktop's sound goes.
    connect(devices, &QMediaDevices::audioOutputsChanged, this, &ClipPlayer::followDefaultOutput);
    openOutput();
}

ClipPlayer::~ClipPlayer()
{
    closeOutput();
}

bool ClipPlayer::PlayClip(int identifier, ClipMode mode)
{
    // The clip's length runs from the call, so whatever opening the output costs is part of it.
    QElapsedTimer clock;
    clock.start();

    const StoredClip &clip = store.clip(identifier);
    waveData = &clip;
    currentIdentifier = identifier;
    if (!startOnOutput(clip)) {
        stream->stop();
        QApplication::beep();
    }
    QCoreApplication::processEvents();

    if (mode == ClipMode::Asynchronous)
        return true;
    const double remaining = clip.durationSeconds - double(clock.nsecsElapsed()) / 1e9;
    return pacer.pause(std::max(0.0, remaining));
}

bool ClipPlayer::isSounding() const
{
    return outputAvailable() && stream->isSounding();
}

bool ClipPlayer::outputAvailable() const
{
    return sink && !sinkFailed;
}

QAudio::State ClipPlayer::outputState() const
{
    return outputAvailable() ? sink->state() : QAudio::StoppedState;
}

bool ClipPlayer::startOnOutput(const StoredClip &clip)
{
    if (!clip.playable())
        return false;
    // A sink that failed (the sound server went away) is replaced, and so is one whose device
    // is no longer the default (Qt 6.4 does not always signal that). Without any device this
    // only asks for the default again, which costs next to nothing.
    if (!outputAvailable() || defaultOutputMoved()) {
        closeOutput();
        openOutput();
        if (!outputAvailable())
            return false;
    }
    // A stream just opened or resumed starts with a little silence: the server drops the first
    // milliseconds it is given then, and may run dry once before the pulls keep up.
    if (sink->state() == QAudio::SuspendedState) {
        sink->resume();
        deliveredAtOpen = stream->samplesDelivered();
    }
    const qint64 leadIn = qint64(StreamSampleRate) * FreshOutputLeadInMs / 1000;
    const qint64 sinceOpen = stream->samplesDelivered() - deliveredAtOpen;
    stream->play(clip.samples, size_t(std::max<qint64>(0, leadIn - sinceOpen)));
    idleTimer.start(int(clip.durationSeconds * 1000.0) + IdleSuspendMs);
    return true;
}

bool ClipPlayer::defaultOutputMoved() const
{
    const QAudioDevice now = QMediaDevices::defaultAudioOutput();
    return !now.isNull() && now.id() != device.id();
}

void ClipPlayer::openOutput()
{
    device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    for (; bufferMs <= 8 * BufferMs; bufferMs *= 2) {
        switch (startSink(bufferMs)) {
        case SinkStart::Running: idleTimer.start(IdleSuspendMs); return;
        case SinkStart::Failed: return;
        case SinkStart::BufferTooSmall: break;
        }
    }
    bufferMs = BufferMs;
}

ClipPlayer::SinkStart ClipPlayer::startSink(int askedMs)
{
    closeOutput();
    const QAudioFormat format = streamFormat();
    sink = std::make_unique<QAudioSink>(device, format);
    sink->setBufferSize(format.bytesForDuration(askedMs * 1000));
    connect(sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // Running dry is no failure (the stream never does); a stop with an error is: the
        // server went away or refused the stream. The sink is replaced at the next clip, not
        // here, inside its own signal.
        if (state == QAudio::StoppedState && sink && sink->error() != QAudio::NoError)
            sinkFailed = true;
    });
    deliveredAtOpen = stream->samplesDelivered();
    sink->start(stream);
    if (sink->state() == QAudio::StoppedState || sink->error() == QAudio::OpenError
        || sink->error() == QAudio::FatalError) {
        closeOutput();
        return SinkStart::Failed;
    }
    // The buffer the server granted, which may be less than asked for.
    if (sink->bufferSize() < 2 * format.bytesForDuration(PullStepMs * 1000)) {
        closeOutput();
        return SinkStart::BufferTooSmall;
    }
    return SinkStart::Running;
}

void ClipPlayer::closeOutput()
{
    idleTimer.stop();
    // Taken out of the member first: destroying a sink processes pending events, and nothing
    // that runs meanwhile may see it half gone.
    auto old = std::move(sink);
    sinkFailed = false;
    if (old) {
        old->disconnect(this);
        old->stop();
    }
}

void ClipPlayer::followDefaultOutput()
{
    if (outputAvailable() && !defaultOutputMoved())
        return;
    closeOutput();
    openOutput();
}

void ClipPlayer::suspendWhenQuiet()
{
    if (!outputAvailable())
        return;
    if (stream->isSounding()) {
        idleTimer.start(IdleSuspendMs);
        return;
    }
    if (sink->state() == QAudio::ActiveState || sink->state() == QAudio::IdleState)
        sink->suspend();
}

} // namespace tonnix
