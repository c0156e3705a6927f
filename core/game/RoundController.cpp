#include "core/game/RoundController.h"

#include "core/game/Pacer.h"
#include "core/game/PadFlash.h"
#include "core/game/RandomSource.h"
#include "core/scores/HighScoreTable.h"
#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"

#include <algorithm>

namespace tonnix {

namespace {

constexpr double GapBetweenFlashes = 0.25;
constexpr double PauseBeforeNextRound = 0.5;

} // namespace

RoundController::RoundController(const Parts &parts)
    : parts(parts)
{
}

QString RoundController::wrongPadMessage(int score)
{
    return tr("You hit the wrong colour. You scored %1.").arg(score);
}

QString RoundController::timeOutMessage(int score)
{
    return tr("You ran out of time. You scored %1.").arg(score);
}

QString RoundController::maximumMessage()
{
    return tr("You scored the maximum of 100");
}

void RoundController::startNewGame()
{
    parts.random.reseedFromClock();
    parts.host.setNewGameEnabled(false);
    nextRound();
}

void RoundController::nextRound()
{
    if (length == MaxSequenceLength) {
        // The player has just repeated the longest sequence; no clip for this ending.
        announceGameOver(maximumMessage(), MaxSequenceLength);
        resetGame();
        return;
    }

    parts.locker.lockCursor();
    ++length;
    // Each pad equally likely, whatever came before.
    const auto pad = static_cast<Pad>(4 * parts.random.next() + 1);
    sequence[static_cast<std::size_t>(length - 1)] = std::clamp<Pad>(pad, 1, PadCount);

    for (int j = 1; j <= length; ++j) {
        if (!parts.flash.flashPad(sequenceAt(j), false) || !parts.pacer.pause(GapBetweenFlashes)) {
            parts.locker.unlockCursor();
            return;
        }
    }
    presses = 0;
    parts.locker.unlockCursor();
    // The first press is due a full time limit after the playback has ended.
    parts.host.startTimeOut(TimeOutInterval);
    state = PlayState::AwaitingPress;
    parts.host.announce(tr("Round %1, your turn").arg(length));
}

void RoundController::handlePadPress(float x, float y)
{
    if (state != PlayState::AwaitingPress)
        return;
    handlePad(parts.board.hitTestPad(x, y));
}

void RoundController::handlePad(Pad pad)
{
    // A miss leaves the press count and the running time limit as they are.
    if (state != PlayState::AwaitingPress || !isPad(pad))
        return;

    parts.host.stopTimeOut();
    ++presses;
    if (!parts.flash.flashPad(pad, true))
        return;

    if (pad == sequenceAt(presses)) {
        if (presses == length) {
            state = PlayState::Busy;
            if (!parts.pacer.pause(PauseBeforeNextRound))
                return;
            nextRound();
        } else {
            // The next press is due a full time limit after this one's flash has ended.
            parts.host.startTimeOut(TimeOutInterval);
        }
        return;
    }

    playFailureClip();
    const auto score = static_cast<qint16>(length - 1);
    announceGameOver(wrongPadMessage(score), score);
    resetGame();
}

void RoundController::handleTimeOut()
{
    parts.host.stopTimeOut();
    // A tick that was already queued when the game left the awaiting state has nothing to judge.
    if (state != PlayState::AwaitingPress)
        return;
    playFailureClip();
    const auto score = static_cast<qint16>(length - 1);
    announceGameOver(timeOutMessage(score), score);
    resetGame();
}

void RoundController::playFailureClip()
{
    if (parts.sound.isOn())
        parts.clips.playClip(ClipFail, ClipMode::Asynchronous);
}

void RoundController::announceGameOver(const QString &reason, qint16 score)
{
    if (parts.host.closing())
        return;
    parts.host.announce(tr("Game over, you scored %1").arg(score));
    // A score of 0 never makes the table, whatever it holds.
    if (score >= 1) {
        if (const auto entry = parts.scores.pendingEntryFor(score)) {
            parts.host.showNewHighScore(reason, *entry);
            return;
        }
    }
    parts.host.showGameOver(reason);
}

void RoundController::resetGame()
{
    sequence.fill(0);
    length = 0;
    presses = 0;
    state = PlayState::Busy;
    parts.host.setNewGameEnabled(true);
}

} // namespace tonnix
