#include "core/scores/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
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

// A save takes a few milliseconds; a copy that holds the lock longer than this is stuck, and the
// player is not kept waiting for it.
constexpr int lockWaitMs = 5000;

QByteArray nameKey(int index)
{
    return QByteArrayLiteral("Name") + QByteArray::number(index);
}

QByteArray scoreKey(int index)
{
    return QByteArrayLiteral("Score") + QByteArray::number(index);
}

std::vector<ProfileKey> keysInReadingOrder()
{
    std::vector<ProfileKey> keys{{optionsSection, aniBordersKey}, {optionsSection, soundKey}};
    for (int i = 0; i < HighScoreCount; ++i) {
        keys.push_back({highScoresSection, nameKey(i)});
        keys.push_back({highScoresSection, scoreKey(i)});
    }
    return keys;
}

qint16 intOr(const std::optional<QByteArray> &value, qint16 defaultValue)
{
    return value ? parseProfileInt(*value, defaultValue) : defaultValue;
}

// `values` as read for keysInReadingOrder(); the table starts at index 2.
HighScoreTable tableOf(const std::vector<std::optional<QByteArray>> &values)
{
    HighScoreTable table;
    for (int i = 0; i < HighScoreCount; ++i) {
        const size_t nameAt = 2 + 2 * size_t(i);
        // Invalid UTF-8 turns into replacement characters; the field keeps only 8 of them.
        const QString name = values[nameAt] ? QString::fromUtf8(*values[nameAt]) : QString();
        table.setEntry(i, name, intOr(values[nameAt + 1], 0));
    }
    return table;
}

std::vector<ProfileEntry> entriesOf(const HighScoreTable &table)
{
    std::vector<ProfileEntry> entries;
    for (int i = 0; i < HighScoreCount; ++i) {
        entries.push_back({highScoresSection, nameKey(i), table.nameField(i).toUtf8()});
        entries.push_back({highScoresSection, scoreKey(i), formatProfileInt(table.score(i))});
    }
    return entries;
}

// The lock lies beside the file that is really replaced, which for a link is the file it points
// to: the new file is made in that folder too.
QString lockPathFor(const QString &path)
{
    const QFileInfo info(path);
    const bool link = info.isSymLink() && info.exists();
    return (link ? info.canonicalFilePath() : info.absoluteFilePath()) + QStringLiteral(".lock");
}

// Runs `work` (a read, a change and a write of the file) while no other copy of the game does
// the same. A copy that is stuck holding the lock makes the save fail. Where the lock file itself
// cannot be made (a full disk, a folder we may not write), the save goes ahead without it: it
// fails for the same reason, and that reason is the one the player should read.
template <typename Work>
FileResult underLock(const QString &path, Work &&work)
{
    // The configuration folder may not exist before the first save.
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return FileResult::failure(
            QCoreApplication::translate("Settings", "The folder %1 could not be made").arg(dir));
    QLockFile lock(lockPathFor(path));
    if (!lock.tryLock(lockWaitMs) && lock.error() == QLockFile::LockFailedError) {
        return FileResult::failure(QCoreApplication::translate(
            "Settings", "Another copy of Tonnix kept the file locked for too long"));
    }
    return work();
}

} // namespace

QString settingsFilePath(const QString &programDir, const QString &configDir)
{
    const QFileInfo dirInfo(programDir);
    if ((dirInfo.isDir() && dirInfo.isWritable()) || configDir.isEmpty())
        return QDir(programDir).filePath(fileName);
    return QDir(configDir).filePath(fileName);
}

QString prepareSettingsFile(const QString &programDir, const QString &configDir)
{
    const QString path = settingsFilePath(programDir, configDir);
    const QString beside = QDir(programDir).filePath(fileName);
    const QFileInfo pathInfo(path);
    if (path == beside || pathInfo.exists() || pathInfo.isSymLink() || !QFileInfo::exists(beside))
        return path;

    bool besideUnreadable = false;
    const FileResult seeded = underLock(path, [&] {
        // Another copy may have made the copy while this one waited for the lock.
        if (QFileInfo::exists(path))
            return FileResult();
        QString whyNot;
        const std::optional<ProfileFile> old = ProfileFile::read(beside, &whyNot);
        if (!old) {
            besideUnreadable = true;
            return FileResult::failure(whyNot);
        }
        return old->write(path);
    });
    // A file beside the program that cannot be read holds nothing that could be kept.
    return (seeded || besideUnreadable) ? path : beside;
}

QString prepareSettingsFile()
{
    return prepareSettingsFile(QCoreApplication::applicationDirPath(),
                               QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

StoredOptions loadSettings(const QString &path, HighScoreTable &table)
{
    // A file that cannot be read gives the defaults, as a missing one does.
    const ProfileFile file = ProfileFile::read(path).value_or(ProfileFile());
    const std::vector<std::optional<QByteArray>> values = file.values(keysInReadingOrder());

    StoredOptions options;
    options.aniBorders = intOr(values[0], defaultAniBorders);
    options.soundSetting = intOr(values[1], defaultSoundSetting);
    table = tableOf(values);
    return options;
}

FileResult saveOptions(const QString &path, qint16 soundSetting, bool aniBorders)
{
    const std::vector<ProfileEntry> entries{
        {optionsSection, soundKey, formatProfileInt(soundSetting)},
        {optionsSection, aniBordersKey, formatProfileInt(aniBorders ? qint16(-1) : qint16(0))}};
    return underLock(path, [&] { return writeProfileValues(path, entries); });
}

FileResult saveNewHighScore(const QString &path, HighScoreTable &table,
                            const PendingHighScore &entry, const QString &name)
{
    // What the player sees for the rest of the run if the file cannot be consulted.
    table.insert(entry.slot, entry.score, name);

    return underLock(path, [&] {
        QString whyNot;
        std::optional<ProfileFile> file = ProfileFile::read(path, &whyNot);
        if (!file)
            return FileResult::failure(whyNot);
        HighScoreTable merged = tableOf(file->values(keysInReadingOrder()));
        merged.insert(merged.findSlot(entry.score), entry.score, name);
        file->setValues(entriesOf(merged));
        const FileResult written = file->write(path);
        // Even unwritten, the table on disk with the new entry is the truest picture there is.
        table = merged;
        return written;
    });
}

} // namespace tonnix
