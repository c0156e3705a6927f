#pragma once

#include "core/game/BoardGeometry.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <array>

namespace tonnix {

class ClipPlayback;
class HighScoreTable;
class InputLocker;
class Pacer;
class PadFlash;
class RandomSource;
struct PendingHighScore;
struct SoundOption;

inline constexpr int MaxSequenceLength = 100;

// Busy covers everything but a press being due: no game, playback, the pause between rounds and
// the end of a game. Presses are judged only while one is awaited.
enum class PlayState {
    Busy,
    AwaitingPress,
};

// What the round controller needs of the main window: its time-out timer, its New Game commands
// and the end-of-game windows. Each show... call is modal and returns when the window has closed.
class RoundHost {
public:
    virtual ~RoundHost() = default;

    virtual void setNewGameEnabled(bool enabled) = 0;
    // Starts the time limit afresh: it runs out `milliseconds` from now.
    virtual void startTimeOut(int milliseconds) = 0;
    virtual void stopTimeOut() = 0;
    // The game-over window, for a score that does not make the table.
    virtual void showGameOver(const QString &reason) = 0;
    // The window that asks for the name of a new high score.
    virtual void showNewHighScore(const QString &reason, const PendingHighScore &entry) = 0;
    // True once the program has begun to close: the game then stops where it is.
    virtual bool closing() const = 0;
    // Tells players who listen rather than look where the game stands.
    virtual void announce(const QString &message) = 0;
};

// Runs one game: grows the random sequence by a pad each round and plays it back, judges each
// press against it and against the time limit, and ends the game on a wrong pad, a time-out or
// the maximum length.
class RoundController {
    Q_DECLARE_TR_FUNCTIONS(RoundController)

public:
    struct Parts {
        RoundHost &host;
        const BoardGeometry &board;
        PadFlash &flash;
        InputLocker &locker;
        Pacer &pacer;
        ClipPlayback &clips;
        const SoundOption &sound;
        const HighScoreTable &scores;
        RandomSource &random;
    };

    // The time allowed for each press, in milliseconds (the game's timeOutInterval).
    static constexpr int TimeOutInterval = 2500;

    explicit RoundController(const Parts &parts);

    void startNewGame();
    // A mouse button went down on the board: x and y in client twips; any button counts.
    void handlePadPress(float x, float y);
    // A press already mapped to a pad (the keyboard's way in); 0 is ignored like a miss.
    void handlePad(Pad pad);
    // The time limit ran out.
    void handleTimeOut();

    PlayState playState() const { return state; }
    // Steps in the current sequence, 0 when no game runs.
    int sequenceLength() const { return length; }
    // Presses made so far in the current round.
    int pressCount() const { return presses; }
    // Pad at position j = 1 .. sequenceLength().
    Pad sequenceAt(int j) const { return sequence[static_cast<std::size_t>(j - 1)]; }

    static QString wrongPadMessage(int score);
    static QString timeOutMessage(int score);
    static QString maximumMessage();

private:
    void nextRound();
    void announceGameOver(const QString &reason, qint16 score);
    void resetGame();
    void playFailureClip();

    Parts parts;
    std::array<Pad, MaxSequenceLength> sequence{};
    qint16 length = 0;
    qint16 presses = 0;
    PlayState state = PlayState::Busy;
};

} // namespace tonnix
