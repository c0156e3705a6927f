#pragma once

#include "core/game/BoardGeometry.h"
#include "core/game/GameClock.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace tonnix {

class ClipPlayback;
class HighScoreTable;
class PadFlash;
class RandomSource;
struct PendingHighScore;
struct SoundOption;

inline constexpr int MaxSequenceLength = 100;

// Where a game stands. Every phase but Idle and AwaitingPress ends by itself after a known time;
// the controller asks the clock to wake it then.
enum class RoundPhase {
    Idle,          // no game: New Game is enabled
    PlaybackLit,   // a pad of the sequence is lit and its note sounds
    PlaybackGap,   // the quarter second after each pad of the playback
    AwaitingPress, // the player's turn: the time limit runs
    PressLit,      // the pad the player pressed is lit and its note sounds
    BetweenRounds, // half a second after a round repeated in full
    GameOver,      // an end-of-game window is open; its closing makes the game idle
};

// Takes the mouse away from the player, and gives it back. The round controller calls each in
// turn, never one twice running.
class InputLocker {
public:
    virtual ~InputLocker() = default;
    virtual void lockCursor() = 0;
    virtual void unlockCursor() = 0;
};

// What the round controller needs of the main window: its New Game commands, the end-of-game
// windows and a voice for screen-reader users.
class RoundHost {
public:
    virtual ~RoundHost() = default;

    virtual void setNewGameEnabled(bool enabled) = 0;
    // Open the game-over window (a score that does not make the table) or the window that asks
    // for a new high score's name, and return at once. The host calls
    // RoundController::endOfGameWindowClosed() when the window has closed.
    virtual void showGameOver(const QString &reason) = 0;
    virtual void showNewHighScore(const QString &reason, const PendingHighScore &entry) = 0;
    // Tells players who listen rather than look where the game stands.
    virtual void announce(const QString &message) = 0;
};

// Runs one game: grows the random sequence by a pad each round and plays it back, judges each
// press against it and against the time limit, and ends the game on a wrong pad, a time-out or
// the maximum length. It never waits: each phase asks the clock to wake it when it is over.
class RoundController {
    Q_DECLARE_TR_FUNCTIONS(RoundController)

public:
    struct Parts {
        RoundHost &host;
        const BoardGeometry &board;
        PadFlash &flash;
        InputLocker &locker;
        GameClock &clock;
        ClipPlayback &clips;
        const SoundOption &sound;
        const HighScoreTable &scores;
        RandomSource &random;
    };

    // The standard time allowed for each press, counted from the end of the playback or of the
    // previous press's flash.
    static constexpr milliseconds TimeOutInterval{2500};
    static constexpr milliseconds GapBetweenFlashes{250};
    static constexpr milliseconds PauseBeforeNextRound{500};
    // A press reaches the game a moment after it was made. One made within the time limit is
    // still taken when it arrives this long after the limit ran out; the verdict waits for it.
    static constexpr milliseconds LatePressAllowance{40};

    explicit RoundController(const Parts &parts);
    // A game torn down while a pad is lit gives the mouse back.
    ~RoundController();
    RoundController(const RoundController &) = delete;
    RoundController &operator=(const RoundController &) = delete;

    // The time allowed for each press from the next game on, or none at all: a game without a
    // limit ends only on a wrong pad or at the maximum. A game in progress keeps its own.
    void setPressTimeLimit(std::optional<milliseconds> limit);
    std::optional<milliseconds> pressTimeLimit() const { return nextLimit; }

    // Ignored unless the game is idle.
    void startNewGame();
    // A mouse button went down on the board: x and y in client twips; any button counts.
    // `madeAt` is when the player pressed, where the input says so; otherwise now.
    void handlePadPress(float x, float y, std::optional<Instant> madeAt = {});
    // A press already mapped to a pad (the keyboard's way in); 0 is ignored like a miss.
    void handlePad(Pad pad, std::optional<Instant> madeAt = {});
    // The end-of-game window has closed: the game becomes idle.
    void endOfGameWindowClosed();
    // The program is closing: the pad goes dark, the mouse is given back and nothing more
    // happens.
    void stop();

    // A window opened from the menu holds the game while it is up: the timed step under way
    // (a pad of the playback lit or the gap after it, a press's flash, the pause between rounds)
    // ends at its time or when the last such window closes, whichever is later, and the steps
    // after it take their usual lengths from there. A press that is due is not held: its time
    // limit runs on. Holds count, so windows may open over each other; each hold() is matched by
    // one release().
    void hold();
    void release();
    bool isHeld() const { return holds > 0; }

    RoundPhase phase() const { return current; }
    // Steps in the current sequence, 0 when no game runs.
    int sequenceLength() const { return length; }
    // Presses made so far in the current round.
    int pressCount() const { return presses; }
    // Pad at position j = 1 .. sequenceLength().
    Pad sequenceAt(int j) const { return sequence[static_cast<std::size_t>(j - 1)]; }
    // While a press is due: the moment the time limit runs out (Instant::max() without one).
    Instant pressDeadline() const { return deadline; }

    static QString wrongPadMessage(int score);
    static QString timeOutMessage(int score);
    static QString maximumMessage();

private:
    // Every change of phase goes through here: it takes the input lock on the way into a phase
    // that holds it and gives it back on the way out, so the lock is on exactly while such a
    // phase lasts.
    void enter(RoundPhase next);
    void wake();
    void step();
    void wakeAfter(milliseconds delay);
    void nextRound();
    void flashPlaybackStep();
    void awaitPress();
    QString yourTurnMessage() const;
    void judgeTimeLimit();
    void judgePress();
    void timeOut();
    void gameOver(const QString &reason, int score);
    void resetGame();
    void clearGame();
    void playFailureClip();
    int score() const { return length - 1; }

    Parts parts;
    std::array<Pad, MaxSequenceLength> sequence{};
    int length = 0;
    int presses = 0;
    int playbackStep = 0;
    Pad pressedPad = Pad::None;
    RoundPhase current = RoundPhase::Idle;
    int holds = 0;
    // The step under way was due while the game was held; it ends when the hold does.
    bool stepHeld = false;
    std::optional<milliseconds> nextLimit = TimeOutInterval;
    std::optional<milliseconds> limit = TimeOutInterval; // this game's
    Instant turnStarted{};
    Instant deadline{};
    Instant verdictAt{};
};

} // namespace tonnix
