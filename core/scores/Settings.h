#pragma once

#include "core/game/PressTime.h"
#include "core/scores/HighScoreTable.h"
#include "core/scores/ProfileFile.h"
#include "core/sound/SoundOption.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace tonnix {

// The options stored in TONNIX.INI. These are the defaults, for a file, section or key that
// is missing or cannot be read.
struct StoredOptions {
    bool animatedBorders = true;
    Sound sound = SoundOption().setting;
    PressTime pressTime = PressTime::Standard;

    friend bool operator==(const StoredOptions &, const StoredOptions &) = default;
};

// Whether `programDir` is where programs are installed: `installDir` (where `cmake --install`
// puts this build's program) or a system folder for programs such as /usr/games.
bool isInstalledProgramFolder(const QString &programDir, const QString &installDir);

// TONNIX.INI beside the program where that folder can be written, as in a build tree; otherwise
// the same file name in the user's configuration folder. An installed program always uses the
// configuration folder, also when run by root, who may write beside it: a file left in /usr
// would outlive the package and become the next player's options and scores. A save writes a new
// file beside the old one and renames it into place, so a writable file in a folder that cannot
// be written could never be saved: the folder decides, not the file. Without a configuration
// folder the file stays beside the program.
QString settingsFilePath(const QString &programDir, const QString &installDir,
                         bool programDirWritable, const QString &configDir);
// The same for this build's install folder, the folder's writability as the system says.
QString settingsFilePath(const QString &programDir, const QString &configDir);

// The game's folder in the user's configuration folder (~/.config/tonnix), where XDG_CONFIG_HOME
// is taken only when it is an absolute path, as the XDG rules say.
QString configurationFolder();

// The settings file for this run, ready to be read. The first time the configuration folder is
// used, its file starts as a copy of the one beside the program, so that no score is left
// behind by the move; where that copy cannot be made, the file beside the program is used (its
// scores are shown, and a save that fails there says so). A file beside an installed program is
// not copied: nobody's own scores are kept there.
QString prepareSettingsFile(const QString &programDir, const QString &configDir);
QString prepareSettingsFile(const QString &programDir, const QString &installDir,
                            const QString &configDir);
QString prepareSettingsFile();

// The high-score table of each time per press, in the order of AllPressTimes, each empty and
// knowing its time.
using HighScoreTables = std::array<HighScoreTable, PressTimeCount>;
HighScoreTables emptyHighScoreTables();

// The time per press is the key TimePerPress of [Options], in milliseconds (0 for no limit), a
// key that older copies of the game pass over and keep. Missing, or a time the game does not
// offer, it is the standard 2.5 s. The standard time's table is [HighScores], as it always was;
// each other time keeps its own in a section of the same layout ([HighScores5s],
// [HighScores10s], [HighScoresNoLimit]), which older copies keep too. Every table is read,
// written and merged by the same rules.

// Reads AniBorders, then Sound, then TimePerPress, then each table's Name0/Score0 ...
// Name9/Score9. Never fails: anything that
// cannot be read gives the key's default. Any AniBorders but 0 means on; only a Sound of 10 means
// on. Where something is at `path` that cannot be read safely (a folder, a file we may not read,
// one far larger than a settings file), `whyNot` gets the reason; it stays empty otherwise, also
// for a file that is missing.
StoredOptions loadSettings(const QString &path, HighScoreTables &tables, QString *whyNot = nullptr);
// The same, keeping only the table of `table.pressTime()` (the standard one unless it says
// otherwise).
StoredOptions loadSettings(const QString &path, HighScoreTable &table, QString *whyNot = nullptr);

// Writes Sound, then AniBorders ("-1" for on, " 0" for off), then TimePerPress, keeping
// everything else in the file as it is on disk now. A file without TimePerPress gets none for the
// standard time, so that the standard game's file stays as it always was. A Sound that already says
// what the option says is written back as it is (an old "7" stays a 7, which means off); otherwise
// sound on is 10 and off 11. A failure leaves the previous file whole.
FileResult saveOptions(const QString &path, const StoredOptions &options);

// Enters a named high score into the table of its time per press (`table.pressTime()`), and
// that table's section of the file. Several copies of the game may share the file, so the table is
// taken from the file again, under a lock beside it, and the new entry goes into that table by
// the usual rule (above the entries it equals or beats) before all twenty keys are written back;
// where the other copies have filled the table with better scores meanwhile, it no longer makes
// it. Afterwards `table` is the table from the file with the new entry, entries of other copies
// included, also when the write failed; when the file could not be read at all it is this run's
// table with the new entry. Either way the entry stays in `table` for the rest of the run.
FileResult saveNewHighScore(const QString &path, HighScoreTable &table,
                            const PendingHighScore &entry, const QString &name);

} // namespace tonnix
