#include "core/game/RoundController.h"

#include "core/game/PadFlash.h"
#include "core/game/RandomSource.h"
#include "core/scores/HighScoreTable.h"
#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"

#include <algorithm>

namespace tonnix {

namespace {

// The mouse is the game's, not the player's, from the playback's first pad to the end of its last
// gap, and while a pressed pad is lit.
bool locksInput(RoundPhase phase)
{
    switch (phase) {
    case RoundPhase::PlaybackLit:
    case RoundPhase::PlaybackGap:
    case RoundPhase::PressLit: return true;
    case RoundPhase::Idle:
    case RoundPhase::AwaitingPress:
    case RoundPhase::BetweenRounds:
    case RoundPhase::GameOver: return false;
    }
    return false;
}

} // namespace

RoundController::RoundController(const Parts &parts)
    : parts(parts)
{
    this->parts.clock.setWakeHandler([this] { wake(); });
}

RoundController::~RoundController()
{
    if (locksInput(current))
        parts.locker.unlockCursor();
}

void RoundController::enter(RoundPhase next)
{
    const bool locked = locksInput(current);
    const bool locks = locksInput(next);
    // Taken before anything of the new phase shows, given back after the old one is over.
    if (locks && !locked)
        parts.locker.lockCursor();
    else if (locked && !locks)
        parts.locker.unlockCursor();
    current = next;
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

void RoundController::setPressTimeLimit(std::optional<milliseconds> newLimit)
{
    nextLimit = newLimit;
}

QString RoundController::yourTurnMessage() const
{
    // The standard game says what it always said; another time is named, for a player who
    // listens rather than looks and set it for that reason.
    if (limit == TimeOutInterval)
        return tr("Round %1, your turn").arg(length);
    if (!limit)
        return tr("Round %1, your turn, no time limit").arg(length);
    //: %2 is a whole number of seconds.
    return tr("Round %1, your turn, %2 seconds per press")
        .arg(length)
        .arg(double(limit->count()) / 1000.0);
}

void RoundController::startNewGame()
{
    if (current != RoundPhase::Idle)
        return;
    limit = nextLimit;
    parts.random.reseedFromClock();
    parts.host.setNewGameEnabled(false);
    nextRound();
}

void RoundController::wake()
{
    // Only the time limit of a press that is due runs on behind a window from the menu.
    if (holds > 0 && current != RoundPhase::AwaitingPress) {
        stepHeld = true;
        return;
    }
    step();
}

void RoundController::hold()
{
    ++holds;
}

void RoundController::release()
{
    if (holds == 0)
        return;
    --holds;
    if (holds == 0 && stepHeld) {
        // From the event loop, as every other step: the window that closed is gone by then.
        stepHeld = false;
        parts.clock.wakeAt(parts.clock.now());
    }
}

void RoundController::step()
{
    switch (current) {
    case RoundPhase::PlaybackLit:
        parts.flash.end();
        enter(RoundPhase::PlaybackGap);
        wakeAfter(GapBetweenFlashes);
        break;
    case RoundPhase::PlaybackGap:
        if (playbackStep < length) {
            ++playbackStep;
            flashPlaybackStep();
        } else {
            presses = 0;
            awaitPress();
            parts.host.announce(yourTurnMessage());
        }
        break;
    case RoundPhase::AwaitingPress: judgeTimeLimit(); break;
    case RoundPhase::PressLit: judgePress(); break;
    case RoundPhase::BetweenRounds: nextRound(); break;
    case RoundPhase::Idle:
    case RoundPhase::GameOver: break;
    }
}

void RoundController::wakeAfter(milliseconds delay)
{
    parts.clock.wakeAt(parts.clock.now() + delay);
}

void RoundController::nextRound()
{
    if (length == MaxSequenceLength) {
        // The player has just repeated the longest sequence; no clip for this ending.
        gameOver(maximumMessage(), MaxSequenceLength);
        return;
    }

    ++length;
    // Each pad equally likely, whatever came before.
    const auto number = static_cast<int>(4 * parts.random.next() + 1);
    sequence[static_cast<std::size_t>(length - 1)] = padNumbered(std::clamp(number, 1, 4));
    playbackStep = 1;
    flashPlaybackStep();
}

void RoundController::flashPlaybackStep()
{
    enter(RoundPhase::PlaybackLit);
    const Instant started = parts.clock.now();
    // The note's length runs from its start, so whatever starting it costs is part of it.
    parts.clock.wakeAt(started + parts.flash.begin(sequenceAt(playbackStep)));
}

void RoundController::awaitPress()
{
    enter(RoundPhase::AwaitingPress);
    turnStarted = parts.clock.now();
    if (!limit) {
        // No limit: nothing to wake for until the player presses.
        deadline = Instant::max();
        return;
    }
    deadline = turnStarted + *limit;
    verdictAt = deadline + LatePressAllowance;
    parts.clock.wakeAt(verdictAt);
}

void RoundController::judgeTimeLimit()
{
    // A wake this late means the program could not run for a while (a stopped process, a
    // stalled machine): presses made meanwhile are still waiting to be handled, and one made
    // in time must not lose the game. They come first; the verdict follows after them.
    const Instant now = parts.clock.now();
    if (now > verdictAt + LatePressAllowance) {
        verdictAt = now + LatePressAllowance;
        parts.clock.wakeAt(verdictAt);
        return;
    }
    timeOut();
}

void RoundController::handlePadPress(float x, float y, std::optional<Instant> madeAt)
{
    if (current != RoundPhase::AwaitingPress)
        return;
    handlePad(parts.board.hitTestPad(x, y), madeAt);
}

void RoundController::handlePad(Pad pad, std::optional<Instant> madeAt)
{
    // A miss leaves the press count and the running time limit as they are.
    if (current != RoundPhase::AwaitingPress || !isPad(pad))
        return;
    const Instant made = madeAt.value_or(parts.clock.now());
    // Made while the previous pad was still lit: the board was not the player's then.
    if (made < turnStarted)
        return;
    // Made after the limit, however soon it is handled: the time ran out first.
    if (made > deadline) {
        timeOut();
        return;
    }

    ++presses;
    pressedPad = pad;
    enter(RoundPhase::PressLit);
    const Instant started = parts.clock.now();
    parts.clock.wakeAt(started + parts.flash.begin(pad));
}

void RoundController::judgePress()
{
    parts.flash.end();
    if (pressedPad != sequenceAt(presses)) {
        playFailureClip();
        gameOver(wrongPadMessage(score()), score());
        return;
    }
    if (presses == length) {
        enter(RoundPhase::BetweenRounds);
        wakeAfter(PauseBeforeNextRound);
        return;
    }
    // The next press is due a full time limit after this one's flash has ended.
    awaitPress();
}

void RoundController::timeOut()
{
    playFailureClip();
    gameOver(timeOutMessage(score()), score());
}

void RoundController::playFailureClip()
{
    if (parts.sound.isOn())
        parts.clips.playClip(Clip::Fail, ClipMode::Asynchronous);
}

void RoundController::gameOver(const QString &reason, int score)
{
    // No press is judged from here on, whatever reaches the board while the window is open.
    enter(RoundPhase::GameOver);
    parts.clock.cancelWake();
    parts.host.announce(tr("Game over, you scored %1").arg(score));
    // A score of 0 never makes the table, whatever it holds.
    if (score >= 1) {
        if (const auto entry = parts.scores.pendingEntryFor(static_cast<qint16>(score))) {
            parts.host.showNewHighScore(reason, *entry);
            return;
        }
    }
    parts.host.showGameOver(reason);
}

void RoundController::endOfGameWindowClosed()
{
    if (current == RoundPhase::GameOver)
        resetGame();
}

void RoundController::resetGame()
{
    clearGame();
    parts.host.setNewGameEnabled(true);
}

void RoundController::stop()
{
    parts.clock.cancelWake();
    parts.flash.end();
    clearGame();
}

void RoundController::clearGame()
{
    sequence.fill(Pad::None);
    stepHeld = false;
    length = 0;
    presses = 0;
    enter(RoundPhase::Idle);
}

} // namespace tonnix
