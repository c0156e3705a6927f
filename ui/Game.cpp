/*
 * Builds everything of a game but its windows, filling empty seams with the real ones, and keeps
 * the options and high-score tables in step with the settings file. The table for the time per
 * press in use lives in `scores`. The other times' tables wait in `otherTables`, where the slot of
 * the time in use is out of date until setPressTime writes `scores` back.
 */
#include "ui/Game.h"

#include "ui/platform/PreciseClock.h"
#include "ui/sound/ClipPlayer.h"

#include <QDir>

#include <cstdio>

namespace tonnix {

namespace {

// Only the parts left empty are filled: the settings file, the clock (its timer a child of
// `window`), clock-seeded chance and the sound server.
GameSeams completed(GameSeams seams, QObject &window)
{
    if (seams.settingsPath.isEmpty())
        seams.settingsPath = prepareSettingsFile();
    if (!seams.clock)
        seams.clock = std::make_unique<PreciseClock>(&window);
    if (!seams.random)
        seams.random = std::make_unique<ClockSeededRandom>();
    if (!seams.clips)
        seams.clips = std::make_unique<ClipPlayer>();
    return seams;
}

} // namespace

// `seams` is declared before `flash` and `rounds`, so both can dereference the completed seams
// here.
Game::Game(GameSeams given, RoundHost &host, PadSurface &surface, const BoardGeometry &board,
           QObject &window)
    : seams(completed(std::move(given), window))
    , flash(surface, *seams.clips, soundOption)
    , rounds({host, board, flash, inputLock, *seams.clock, *seams.clips, soundOption, scores,
              *seams.random})
{
    seams.random->reseedFromClock();
}

// The parts go in the reverse of their order: the round controller first, giving back the mouse
// through the input lock, and the seams it used last.
Game::~Game() = default;

void Game::loadOptions()
{
    QString unreadable;
    const StoredOptions stored = loadSettings(seams.settingsPath, otherTables, &unreadable);
    if (!unreadable.isEmpty()) {
        std::fprintf(stderr, "tonnix: %s could not be read, the game starts on its defaults: %s\n",
                     qPrintable(QDir::toNativeSeparators(seams.settingsPath)),
                     qPrintable(unreadable));
    }
    animated = stored.animatedBorders;
    soundOption.setting = stored.sound;
    timePerPress = stored.pressTime;
    // From here the loaded time's table is changed only in `scores`, and its copy in `otherTables`
    // falls behind.
    scores = otherTables[indexOf(timePerPress)];
    rounds.setPressTimeLimit(pressTimeLimit(timePerPress));
}

void Game::storeOptions() const
{
    const FileResult saved =
        saveOptions(seams.settingsPath, {animated, soundOption.setting, timePerPress});
    if (!saved) {
        std::fprintf(stderr, "tonnix: the options could not be saved in %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(seams.settingsPath)),
                     qPrintable(saved.reason()));
    }
}

void Game::setPressTime(PressTime time)
{
    if (time == timePerPress)
        return;
    // The table in use goes back to its slot first, or the scores added during this run would be
    // lost on the switch.
    otherTables[indexOf(timePerPress)] = scores;
    scores = otherTables[indexOf(time)];
    timePerPress = time;
    rounds.setPressTimeLimit(pressTimeLimit(time));
}

const HighScoreTable &Game::highScores(PressTime time) const
{
    return time == timePerPress ? scores : otherTables[indexOf(time)];
}

} // namespace tonnix
