#include "core/scores/Settings.h"

#include "core/scores/ProfileFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <vector>

namespace tonnix {

namespace {

const QString fileName = QStringLiteral("TONNIX.INI");
const QByteArray optionsSection = QByteArrayLiteral("Options");
const QByteArray highScoresSection = QByteArrayLiteral("HighScores");
const QByteArray soundKey = QByteArrayLiteral("Sound");
const QByteArray aniBordersKey = QByteArrayLiteral("AniBorders");

constexpr qint16 defaultAniBorders = -1;
constexpr qint16 defaultSoundSetting = 10;

QByteArray nameKey(int index)
{
    return QByteArrayLiteral("Name") + QByteArray::number(index);
}

QByteArray scoreKey(int index)
{
    return QByteArrayLiteral("Score") + QByteArray::number(index);
}

// The configuration directory may not exist before the first save.
bool writeSettings(const QString &path, const std::vector<ProfileEntry> &entries)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return false;
    return writeProfileValues(path, entries);
}

} // namespace

QString settingsFilePath(const QString &programDir, const QString &configDir)
{
    const QString beside = QDir(programDir).filePath(fileName);
    const QFileInfo dirInfo(programDir);
    const QFileInfo fileInfo(beside);
    const bool dirWritable = dirInfo.isDir() && dirInfo.isWritable();
    const bool fileWritable = fileInfo.isFile() && fileInfo.isWritable();
    if (dirWritable || fileWritable || configDir.isEmpty())
        return beside;
    return QDir(configDir).filePath(fileName);
}

QString settingsFilePath()
{
    return settingsFilePath(QCoreApplication::applicationDirPath(),
                            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

StoredOptions LoadSettings(const QString &path, HighScoreTable &table)
{
    // A file that cannot be read gives the defaults, as a missing one does.
    const ProfileFile file = ProfileFile::read(path).value_or(ProfileFile());

    std::vector<ProfileKey> keys{{optionsSection, aniBordersKey}, {optionsSection, soundKey}};
    for (int i = 0; i < HighScoreCount; ++i) {
        keys.push_back({highScoresSection, nameKey(i)});
        keys.push_back({highScoresSection, scoreKey(i)});
    }
    const std::vector<std::optional<QByteArray>> values = file.values(keys);
    auto intAt = [&](size_t index, qint16 defaultValue) {
        return values[index] ? parseProfileInt(*values[index], defaultValue) : defaultValue;
    };

    StoredOptions options;
    options.aniBorders = intAt(0, defaultAniBorders);
    options.soundSetting = intAt(1, defaultSoundSetting);
    for (int i = 0; i < HighScoreCount; ++i) {
        const size_t nameAt = 2 + 2 * size_t(i);
        // Invalid UTF-8 turns into replacement characters; the field keeps only 8 of them.
        const QString name = values[nameAt] ? QString::fromUtf8(*values[nameAt]) : QString();
        table.highScoreName[size_t(i)] = HighScoreTable::nameField(name);
        table.highScoreValue[size_t(i)] = intAt(nameAt + 1, 0);
    }
    return options;
}

bool SaveOptions(const QString &path, qint16 soundSetting, bool aniBorders)
{
    return writeSettings(path, {{optionsSection, soundKey, formatProfileInt(soundSetting)},
                                {optionsSection, aniBordersKey,
                                 formatProfileInt(aniBorders ? qint16(-1) : qint16(0))}});
}

bool SaveHighScores(const QString &path, const HighScoreTable &table)
{
    std::vector<ProfileEntry> entries;
    for (int i = 0; i < HighScoreCount; ++i) {
        entries.push_back({highScoresSection, nameKey(i),
                           HighScoreTable::nameField(table.highScoreName[size_t(i)]).toUtf8()});
        entries.push_back({highScoresSection, scoreKey(i),
                           formatProfileInt(table.highScoreValue[size_t(i)])});
    }
    return writeSettings(path, entries);
}

} // namespace tonnix
