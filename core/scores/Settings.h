#pragma once

#include "core/scores/HighScoreTable.h"

#include <QString>
#include <QtGlobal>

namespace tonnix {

// What LoadSettings reads from TONNIX.INI, defaults where the file, a section or a key is
// missing or unreadable.
struct StoredOptions {
    qint16 aniBorders = -1;     // as read; any value other than 0 means on
    qint16 soundSetting = 10;   // as read; only 10 means on
};

// TONNIX.INI beside the program; where that directory cannot be written (an installed
// program), the same file name in the user's configuration directory. A file already beside
// the program and writable is always the one used.
QString settingsFilePath();
QString settingsFilePath(const QString &programDir, const QString &configDir);

// Reads AniBorders, then Sound, then Name0/Score0 ... Name9/Score9. Never fails: anything
// that cannot be read gives the key's default.
StoredOptions LoadSettings(const QString &path, HighScoreTable &table);

// Writes Sound, then AniBorders ("-1" for on, " 0" for off). Returns false when the file could
// not be written; the previous file is then left whole.
bool SaveOptions(const QString &path, qint16 soundSetting, bool aniBorders);

// Writes all twenty keys of the table. Returns false as SaveOptions does.
bool SaveHighScores(const QString &path, const HighScoreTable &table);

} // namespace tonnix
