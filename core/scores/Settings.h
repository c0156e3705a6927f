#pragma once

#include "core/scores/HighScoreTable.h"
#include "core/scores/ProfileFile.h"

#include <QString>
#include <QtGlobal>

namespace tonnix {

// The options as stored in TONNIX.INI, defaults where the file, a section or a key is missing or
// unreadable.
struct StoredOptions {
    qint16 aniBorders = -1;   // as read; any value other than 0 means on
    qint16 soundSetting = 10; // as read; only 10 means on
};

// TONNIX.INI beside the program where that folder can be written; otherwise (an installed
// program, a shared install) the same file name in the user's configuration folder. A save
// writes a new file beside the old one and renames it into place, so a writable file in a folder
// that cannot be written could never be saved: the folder decides, not the file.
QString settingsFilePath(const QString &programDir, const QString &configDir);

// The settings file for this run, ready to be read. The first time the configuration folder is
// used, its file starts as a copy of the one beside the program, so that no score is left
// behind by the move; where that copy cannot be made, the file beside the program is used (its
// scores are shown, and a save that fails there says so).
QString prepareSettingsFile(const QString &programDir, const QString &configDir);
QString prepareSettingsFile();

// Reads AniBorders, then Sound, then Name0/Score0 ... Name9/Score9. Never fails: anything that
// cannot be read gives the key's default.
StoredOptions loadSettings(const QString &path, HighScoreTable &table);

// Writes Sound, then AniBorders ("-1" for on, " 0" for off), keeping everything else in the file
// as it is on disk now. A failure leaves the previous file whole.
FileResult saveOptions(const QString &path, qint16 soundSetting, bool aniBorders);

// Enters a named high score. Several copies of the game may share the file, so the table is
// taken from the file again, under a lock beside it, and the new entry goes into that table by
// the usual rule (above the entries it equals or beats) before all twenty keys are written back;
// where the other copies have filled the table with better scores meanwhile, it no longer makes
// it. Afterwards `table` is the table from the file with the new entry, entries of other copies
// included, also when the write failed; when the file could not be read at all it is this run's
// table with the new entry. Either way the entry stays in `table` for the rest of the run.
FileResult saveNewHighScore(const QString &path, HighScoreTable &table,
                            const PendingHighScore &entry, const QString &name);

} // namespace tonnix
