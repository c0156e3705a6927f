#pragma once

#include "core/sound/Clips.h"
#include "ui/sound/ClipStore.h"
#include "ui/sound/PulseOutput.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace tonnix {

// Plays the stored clips on one stream to the sound server that stays open for the whole run.
// A clip lasts its own length, whatever the sound server does; without any output the system's
// default sound is given and the game keeps its pace. Nothing here waits for the server: the
// output opens in the background, and a clip asked for meanwhile plays when it is ready, if that
// is soon enough to go with its light. A server that goes away is looked for again at a later
// clip.
class ClipPlayer : public QObject, public ClipPlayback {
    Q_OBJECT

public:
    explicit ClipPlayer(QObject *parent = nullptr);
    // With clips from elsewhere than the program's resources.
    explicit ClipPlayer(ClipStore store, QObject *parent = nullptr);
    ~ClipPlayer() override;

    std::chrono::milliseconds playClip(Clip clip, ClipMode mode) override;
    // A resting output starts now, in silence, and rests again RestAfterMs later if no clip
    // has come; one that plays rests no sooner than that. Waking a stream takes the server
    // a moment (on PipeWire's server 10 to 15 ms, at the graph's resting period), which a
    // clip that starts it would wait for; a clip on a running stream starts within a period.
    // An output lost meanwhile is looked for again.
    void expectClip() override;

    // The clip most recently started, nothing before the first.
    std::optional<Clip> currentClip() const { return current; }
    // Whether the current clip has not yet run its length.
    bool isSounding() const;
    // Whether a stream to the sound server is open (it may be resting while the game is quiet).
    bool outputAvailable() const;
    // Whether the output is on its way: the server has not yet answered, or the stream is
    // being made.
    bool outputOpening() const;
    // Whether the open stream is corked because no clip has played for a while.
    bool outputResting() const;
    // The sound server's name of the sink the clips go to; empty without output.
    QString outputSink() const;
    const ClipStore &clips() const { return store; }

    // How the game's stream is named in the desktop's volume mixer.
    static StreamIdentity streamIdentity();

    // After this long without a clip the stream is corked, so that a quiet game costs no
    // wake-ups here and lets the server's sink go idle; the next clip starts it again at once,
    // without waiting for it.
    static constexpr int RestAfterMs = 3000;
    // A clip asked for while the output opens plays, whole, when the output is ready within
    // this time of the call: a note that far behind its light still goes with it. Later it is
    // left out and the system's default sound stands in, as without a server.
    static constexpr int LateStartMs = 100;
    // A clip that finds no output looks for the server again, and not again for a while when
    // that failed.
    static constexpr int ReopenIntervalMs = 2000;

Q_SIGNALS:
    // The output has become ready, or has been lost, or could not be opened.
    void outputChanged();

private:
    bool startOnOutput(const StoredClip &clip);
    bool openOutput();
    void onOutputChanged();
    void giveUpWaiting();
    void restWhenQuiet();

    // The silence queued behind a clip or a wake: a second past the moment the stream is due to
    // rest.
    static constexpr std::chrono::milliseconds SilenceQueued{RestAfterMs + 1000};

    ClipStore store;
    std::optional<Clip> current;
    PulseOutput output;
    bool openStarted = false;     // an open is on its way
    QElapsedTimer lastFailedOpen; // invalid while the last attempt succeeded
    // The clip asked for while the output opens, until it plays or lateTimer gives it up.
    std::optional<Clip> waiting;
    QDeadlineTimer waitingUntil;
    QTimer lateTimer;
    QDeadlineTimer soundingUntil;
    QTimer restTimer;
};

} // namespace tonnix
