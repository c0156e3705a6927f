#pragma once

#include "core/game/BoardGeometry.h"
#include "core/game/PadFlash.h"
#include "core/game/PressTime.h"
#include "core/game/RandomSource.h"
#include "core/game/RoundController.h"
#include "core/scores/HighScoreTable.h"
#include "core/scores/Settings.h"
#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"
#include "ui/InputLock.h"

#include <QString>

#include <memory>

class QObject;

namespace tonnix {

// Where a game keeps its options and scores, and how time, chance and sound come into it. The
// game owns what it is given, and each part left empty is the real one: the player's settings
// file, the precise monotonic clock, chance seeded from the clock, the sound server. Tests put
// their fakes here.
struct GameSeams {
    GameSeams() = default;
    explicit GameSeams(QString settingsFile)
        : settingsPath(std::move(settingsFile))
    {
    }

    QString settingsPath;
    std::unique_ptr<GameClock> clock;
    std::unique_ptr<RandomSource> random;
    std::unique_ptr<ClipPlayback> clips;
};

// Everything a game is made of but its windows: the settings file with the options and
// high-score tables it keeps, the seams, the input lock, the pad flash and the round controller.
// The main window holds one for the whole run: it shows the options in its menus, lights the
// pads on its board and opens the end windows the round controller asks for.
class Game {
public:
    // `host` opens the end windows, `surface` lights the pads and `board` is their shape, which
    // presses are judged by. The real clock's timer ("TimeOutTimer") is a child of `window`,
    // where the window's own timers are.
    Game(GameSeams seams, RoundHost &host, PadSurface &surface, const BoardGeometry &board,
         QObject &window);
    ~Game();
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    const QString &settingsPath() const { return seams.settingsPath; }
    RoundController &controller() { return rounds; }
    const RoundController &controller() const { return rounds; }
    ClipPlayback &clips() { return *seams.clips; }

    // The options and every table as the settings file holds them. A file that cannot be read
    // gives the defaults and is left as it is; a line on standard error says which and why.
    void loadOptions();
    // Writes the options into the settings file. A failed write leaves the previous file whole;
    // the window may be on its way out, so the place left to say so is standard error.
    void storeOptions() const;

    const SoundOption &sound() const { return soundOption; }
    void setSound(Sound setting) { soundOption.setting = setting; }
    bool animatedBorders() const { return animated; }
    void setAnimatedBorders(bool on) { animated = on; }
    PressTime pressTime() const { return timePerPress; }
    // The time per press from the next game on, with its table. Only while no game runs: a
    // game's score goes into the table of the time it was played at.
    void setPressTime(PressTime time);

    // The table of the time per press in use, which the round controller consults and a new
    // high score goes into; and the table of any time.
    HighScoreTable &highScores() { return scores; }
    const HighScoreTable &highScores() const { return scores; }
    const HighScoreTable &highScores(PressTime time) const;

private:
    GameSeams seams;
    HighScoreTable scores;
    // The other times' tables wait here (where the place of the one in use is out of date).
    HighScoreTables otherTables = emptyHighScoreTables();
    PressTime timePerPress = StoredOptions().pressTime;
    SoundOption soundOption;
    bool animated = StoredOptions().animatedBorders;

    InputLock inputLock;
    PadFlash flash;
    RoundController rounds;
};

} // namespace tonnix
