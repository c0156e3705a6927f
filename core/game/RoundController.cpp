#include "core/game/RoundController.h"

#include "core/game/Pacer.h"
#include "core/game/PadFlash.h"
#include "core/game/RandomSource.h"
#include "core/scores/HighScoreTable.h"
#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"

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
    return QStringLiteral("You hit the wrong colour. You scored %1.").arg(score);
}

QString RoundController::timeOutMessage(int score)
{
    return QStringLiteral("You ran out of time. You scored %1.").arg(score);
}

QString RoundController::maximumMessage()
{
    return QStringLiteral("You scored the maximum of 100");
}

void RoundController::StartNewGame()
{
    parts.random.reseedFromClock();
    parts.host.setNewGameEnabled(false);
    NextRound();
}

void RoundController::NextRound()
{
    if (sequenceLength == MaxSequenceLength) {
        // The player has just repeated the longest sequence; no clip for this ending.
        AnnounceGameOver(maximumMessage(), MaxSequenceLength);
        ResetGame();
        return;
    }

    parts.locker.lockCursor();
    ++sequenceLength;
    const auto pad = static_cast<Pad>(4 * parts.random.next() + 1);
    sequence[static_cast<std::size_t>(sequenceLength - 1)] = std::clamp<Pad>(pad, 1, PadCount);

    for (int j = 1; j <= sequenceLength; ++j) {
        if (!parts.flash.flashPad(sequenceAt(j), false) || !parts.pacer.pause(GapBetweenFlashes)) {
            parts.locker.unlockCursor();
            return;
        }
    }
    pressCount = 0;
    parts.locker.unlockCursor();
    parts.host.startTimeOut(timeOutInterval);
    playState = StateAwaitingInput;
    parts.host.announce(QStringLiteral("Round %1, your turn").arg(sequenceLength));
}

void RoundController::HandlePadPress(float x, float y)
{
    if (playState != StateAwaitingInput)
        return;
    HandlePad(parts.board.HitTestPad(x, y));
}

void RoundController::HandlePad(Pad pad)
{
    // A miss leaves the press count and the running time limit as they are.
    if (playState != StateAwaitingInput || !isPad(pad))
        return;

    parts.host.stopTimeOut();
    ++pressCount;
    if (!parts.flash.flashPad(pad, true))
        return;

    if (pad == sequenceAt(pressCount)) {
        if (pressCount == sequenceLength) {
            playState = StateBusy;
            if (!parts.pacer.pause(PauseBeforeNextRound))
                return;
            NextRound();
        } else {
            // The next press is due timeOutInterval from the end of this one's flash.
            parts.host.startTimeOut(timeOutInterval);
        }
        return;
    }

    playFailureClip();
    const auto score = static_cast<qint16>(sequenceLength - 1);
    AnnounceGameOver(wrongPadMessage(score), score);
    ResetGame();
}

void RoundController::TimeOutTick()
{
    parts.host.stopTimeOut();
    // A tick that was already queued when the game left the awaiting state has nothing to judge.
    if (playState != StateAwaitingInput)
        return;
    playFailureClip();
    const auto score = static_cast<qint16>(sequenceLength - 1);
    AnnounceGameOver(timeOutMessage(score), score);
    ResetGame();
}

void RoundController::playFailureClip()
{
    if (parts.sound.isOn())
        parts.clips.PlayClip(ClipFail, ClipMode::Asynchronous);
}

void RoundController::AnnounceGameOver(const QString &reason, qint16 score)
{
    if (parts.host.closing())
        return;
    parts.host.announce(QStringLiteral("Game over, you scored %1").arg(score));
    if (score >= 1) {
        const qint16 slot = parts.scores.FindHighScoreSlot(score);
        if (slot != NoSlot) {
            parts.scores.pendingSlot = slot;
            parts.scores.pendingScore = score;
            parts.host.showEndHighScore(reason);
            return;
        }
    }
    parts.host.showEndForm(reason);
}

void RoundController::ResetGame()
{
    sequence.fill(0);
    sequenceLength = 0;
    pressCount = 0;
    playState = StateBusy;
    parts.host.setNewGameEnabled(true);
}

} // namespace tonnix
