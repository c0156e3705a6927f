#pragma once

#include "core/sound/Clips.h"
#include "ui/sound/ClipStore.h"

#include <QAudio>
#include <QAudioDevice>
#include <QObject>
#include <QTimer>

#include <memory>

class QAudioSink;
class QMediaDevices;

namespace tonnix {

class ClipStream;
class Pacer;

// Plays the stored clips through one audio sink that stays open for the whole run and pulls from
// a stream of the current clip's samples and silence between clips. A synchronous clip lasts
// the clip's own length, measured by the pacer, whatever the sound server does; without any
// output the system's default sound is given and the game keeps its pace.
class ClipPlayer : public QObject, public ClipPlayback {
    Q_OBJECT

public:
    explicit ClipPlayer(Pacer &pacer, QObject *parent = nullptr);
    // With clips from elsewhere than the program's resources.
    ClipPlayer(Pacer &pacer, ClipStore store, QObject *parent = nullptr);
    ~ClipPlayer() override;

    bool PlayClip(int identifier, ClipMode mode) override;

    // The identifier of the clip most recently started, 0 before the first.
    int currentClip() const { return currentIdentifier; }
    // Whether the current clip's samples are still being handed to the sound server.
    bool isSounding() const;
    // Whether a sound output is open (it may be suspended while the game is quiet).
    bool outputAvailable() const;
    // StoppedState when no output is open; SuspendedState while the game is quiet.
    QAudio::State outputState() const;
    QAudioDevice outputDevice() const { return device; }
    const ClipStore &clips() const { return store; }

    // After this long without a clip the output is suspended, so that a quiet game costs no
    // wake-ups; the next clip resumes it.
    static constexpr int IdleSuspendMs = 3000;
    // The sink's buffer. Qt's PulseAudio sink pulls in steps of 20 ms, and only when a whole
    // step fits; so the buffer runs as low as (granted - 40 ms) before each pull, and a buffer
    // the server trims below two steps never even fills its pre-buffer. Asking 90 ms gets about
    // 65 ms here: 25 ms of slack for a late pull, notes whole under load, a clip heard about
    // 50 ms after it starts. The buffer actually granted is checked and asked larger if need be.
    static constexpr int BufferMs = 90;
    static constexpr int PullStepMs = 20;
    // PulseAudio drops the first few milliseconds that a new stream is given; the first this many
    // milliseconds of every output are silence, so that a clip started at once loses nothing.
    static constexpr int FreshOutputLeadInMs = 20;

private:
    void openOutput();
    enum class SinkStart { Running, Failed, BufferTooSmall };
    SinkStart startSink(int askedMs);
    void closeOutput();
    void followDefaultOutput();
    void suspendWhenQuiet();
    bool startOnOutput(const StoredClip &clip);
    bool defaultOutputMoved() const;

    Pacer &pacer;
    ClipStore store;
    // The clip most recently started; its samples live in the store for the whole run, so they
    // stay valid while an asynchronous clip plays on.
    const StoredClip *waveData = nullptr;
    int currentIdentifier = 0;

    QMediaDevices *devices = nullptr;
    QAudioDevice device;
    // A child of the player, so it is destroyed after the sink (a member) that pulls from it.
    ClipStream *stream = nullptr;
    std::unique_ptr<QAudioSink> sink;
    bool sinkFailed = false;
    qint64 deliveredAtOpen = 0;
    // What the server granted last time, so that reopening does not try the smaller ones again.
    int bufferMs = BufferMs;
    QTimer idleTimer;
};

} // namespace tonnix
