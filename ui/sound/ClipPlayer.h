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
// default sound is given and the game keeps its pace. A server that goes away is looked for again
// at a later clip.
class ClipPlayer : public QObject, public ClipPlayback {
    Q_OBJECT

public:
    explicit ClipPlayer(QObject *parent = nullptr);
    // With clips from elsewhere than the program's resources.
    explicit ClipPlayer(ClipStore store, QObject *parent = nullptr);
    ~ClipPlayer() override;

    std::chrono::milliseconds playClip(Clip clip, ClipMode mode) override;

    // The clip most recently started, nothing before the first.
    std::optional<Clip> currentClip() const { return current; }
    // Whether the current clip has not yet run its length.
    bool isSounding() const;
    // Whether a stream to the sound server is open (it may be resting while the game is quiet).
    bool outputAvailable() const;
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
    // How long the start waits for the sound server; a local server answers in milliseconds.
    static constexpr int OpenWaitMs = 500;
    // A clip that finds no output looks for the server again, waiting this long at most, and
    // not again for a while when that failed, so that a missing server costs the game nothing.
    static constexpr int ReopenWaitMs = 100;
    static constexpr int ReopenIntervalMs = 2000;

private:
    bool startOnOutput(const StoredClip &clip);
    bool openOutput(int waitMs);
    void restWhenQuiet();

    ClipStore store;
    std::optional<Clip> current;
    PulseOutput output;
    QElapsedTimer lastFailedOpen; // invalid while the last attempt succeeded
    QDeadlineTimer soundingUntil;
    QTimer restTimer;
};

} // namespace tonnix
