#pragma once

#include "core/game/BoardGeometry.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>

namespace tonnix {

class ClipPlayback;
class HighScoreTable;
class InputLocker;
class Pacer;
class PadFlash;
class RandomSource;
struct SoundOption;

inline constexpr qint16 StateAwaitingInput = 100;
inline constexpr qint16 StateBusy = 101;
inline constexpr int MaxSequenceLength = 100;

// What the round controller needs of the main window: its timer, its New Game commands and the
// end-of-game windows. Each show... call is modal and returns when the window has closed.
class RoundHost {
public:
    virtual ~RoundHost() = default;

    virtual void setNewGameEnabled(bool enabled) = 0;
    // TimeOutTimer: set its interval and enable it; disable it.
    virtual void startTimeOut(int milliseconds) = 0;
    virtual void stopTimeOut() = 0;
    virtual void showEndForm(const QString &reason) = 0;
    virtual void showEndHighScore(const QString &reason) = 0;
    // True once the program has begun to close: the game then stops where it is.
    virtual bool closing() const = 0;
    // Tells players who listen rather than look where the game stands.
    virtual void announce(const QString &message) = 0;
};

// Runs one game: grows the random sequence by a pad each round and plays it back, judges each
// press against it and against the time limit, and ends the game on a wrong pad, a time-out or
// the maximum length.
class RoundController {
public:
    struct Parts {
        RoundHost &host;
        const BoardGeometry &board;
        PadFlash &flash;
        InputLocker &locker;
        Pacer &pacer;
        ClipPlayback &clips;
        const SoundOption &sound;
        HighScoreTable &scores;
        RandomSource &random;
    };

    explicit RoundController(const Parts &parts);

    void StartNewGame();
    // The main window's mouse-button-down: x and y in client twips; any button counts.
    void HandlePadPress(float x, float y);
    // A press already mapped to a pad (the keyboard's way in); 0 is ignored like a miss.
    void HandlePad(Pad pad);
    void TimeOutTick();

    // Pad at position j = 1 .. sequenceLength.
    Pad sequenceAt(int j) const { return sequence[static_cast<std::size_t>(j - 1)]; }

    std::array<Pad, MaxSequenceLength> sequence{};
    qint16 sequenceLength = 0;
    qint16 pressCount = 0;
    qint16 playState = StateBusy;
    qint16 timeOutInterval = 2500;

    static QString wrongPadMessage(int score);
    static QString timeOutMessage(int score);
    static QString maximumMessage();

private:
    void NextRound();
    void AnnounceGameOver(const QString &reason, qint16 score);
    void ResetGame();
    void playFailureClip();

    Parts parts;
};

} // namespace tonnix
