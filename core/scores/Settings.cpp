#include "core/scores/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonnix {

namespace {

const QString fileName = QStringLiteral("TONNIX.INI");
const QByteArray optionsSection = QByteArrayLiteral("Options");
const QByteArray highScoresSection = QByteArrayLiteral("HighScores");
const QByteArray soundKey = QByteArrayLiteral("Sound");
const QByteArray aniBordersKey = QByteArrayLiteral("AniBorders");

// The options' values in the file.
constexpr qint16 soundOnValue = 10;
constexpr qint16 soundOffValue = 11;

Sound soundOf(qint16 stored)
{
    return stored == soundOnValue ? Sound::On : Sound::Off;
}

qint16 storedSound(Sound sound)
{
    return sound == Sound::On ? soundOnValue : soundOffValue;
}

qint16 storedAnimation(bool on)
{
    return on ? qint16(-1) : qint16(0);
}

// A save takes a few milliseconds; a copy that holds the lock longer than this is stuck (or busy
// with a huge file), and the player, whose window waits for the save, is not kept waiting for it.
constexpr int lockWaitMs = 1000;
constexpr auto lockPoll = std::chrono::milliseconds(10);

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

// What a name's bytes in the file are: UTF-8, as the game writes a new name, or, where they are
// not valid UTF-8, Windows-1252, as older files were written. A name is written back in the
// encoding it was read in, so that a save changes no stored name's bytes.
enum class NameEncoding { Utf8, Windows1252 };

// Windows-1252's characters 0x80 to 0x9F; the five it leaves out stand for the C1 controls of
// the same number, as Windows reads them, so that every byte reads as one character and back.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        text[i] = (b >= 0x80 && b < 0xA0) ? QChar(windows1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char b = '?'; // never met: the text was read from these bytes
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            b = char(c);
        } else {
            const auto *found =
                std::find(std::begin(windows1252High), std::end(windows1252High), c);
            if (found != std::end(windows1252High))
                b = char(0x80 + (found - std::begin(windows1252High)));
        }
        bytes[i] = b;
    }
    return bytes;
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

// The value of a Name key, as Windows reads one: a pair of quotes around it is no part of it.
// That is what lets a name keep the blanks it starts with, which reading a value drops.
QByteArrayView unquoted(QByteArrayView value)
{
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

struct StoredName {
    QString text;
    NameEncoding encoding = NameEncoding::Utf8;
};

StoredName decodeName(QByteArrayView value)
{
    const QByteArrayView bytes = unquoted(value);
    if (!bytes.isValidUtf8())
        return {fromWindows1252(bytes), NameEncoding::Windows1252};
    // A byte-order mark the player typed at the start of the name is part of it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return {utf8.decode(bytes), NameEncoding::Utf8};
}

// A name field as the value of its key: in its encoding, and in quotes where reading it without
// them would change it (blanks at its start, or a pair of quotes around it).
QByteArray encodeName(const QString &field, NameEncoding encoding)
{
    QByteArray bytes = encoding == NameEncoding::Utf8 ? field.toUtf8() : toWindows1252(field);
    // A Windows-1252 name cut to its field may have lost the very bytes that kept it from being
    // UTF-8: "Ren\xC3\xA9e M\xFCller" is "RenÃ©e Müller", cut to "RenÃ©e M", whose bytes would read
    // back as "Renée M". Such a name is written in UTF-8, which reads back as the same characters.
    if (encoding == NameEncoding::Windows1252 && QByteArrayView(bytes).isValidUtf8()
        && std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; }))
        bytes = field.toUtf8();
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    const QByteArrayView name = QByteArrayView(bytes).first(end);
    const bool startsWithBlank = !name.isEmpty() && QByteArrayView(" \t\v\f").contains(name[0]);
    const bool quoted = name.size() >= 2 && isQuote(name.front()) && name.back() == name.front();
    return (startsWithBlank || quoted) ? '"' + bytes + '"' : bytes;
}

struct StoredTable {
    HighScoreTable table;
    std::array<NameEncoding, HighScoreCount> encodings{};
};

// `values` as read for keysInReadingOrder(); the table starts at index 2.
StoredTable tableOf(const std::vector<std::optional<QByteArray>> &values)
{
    StoredTable stored;
    for (int i = 0; i < HighScoreCount; ++i) {
        const size_t nameAt = 2 + 2 * size_t(i);
        const StoredName name = values[nameAt] ? decodeName(*values[nameAt]) : StoredName();
        stored.table.setEntry(i, name.text, intOr(values[nameAt + 1], 0));
        stored.encodings[size_t(i)] = name.encoding;
    }
    return stored;
}

// Puts a new entry into a table read from the file, its name in UTF-8 and every other name moving
// with its encoding.
void insert(StoredTable &stored, qint16 score, const QString &name)
{
    const qint16 slot = stored.table.findSlot(score);
    if (slot == NoSlot)
        return;
    stored.table.insert(slot, score, name);
    std::move_backward(stored.encodings.begin() + slot, stored.encodings.end() - 1,
                       stored.encodings.end());
    stored.encodings[size_t(slot)] = NameEncoding::Utf8;
}

std::vector<ProfileEntry> entriesOf(const StoredTable &stored)
{
    std::vector<ProfileEntry> entries;
    for (int i = 0; i < HighScoreCount; ++i) {
        entries.push_back({highScoresSection, nameKey(i),
                           encodeName(stored.table.nameField(i), stored.encodings[size_t(i)])});
        entries.push_back(
            {highScoresSection, scoreKey(i), formatProfileInt(stored.table.score(i))});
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

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The lock beside the settings file: an advisory lock (flock) on TONNIX.INI.lock, held by the
// open file. The system lets it go the moment its holder ends, however it ends, so a lock left by
// a copy that died or was killed is never in the way, and what the file holds, or who owns it,
// does not matter. A lock file we may not write (another user's) is locked through a read-only
// handle; one we may not open at all is replaced.
class SaveLock {
public:
    enum class State { Held, Busy, Unavailable };

    explicit SaveLock(const QString &lockPath)
        : name(QFile::encodeName(lockPath))
    {
        QElapsedTimer clock;
        clock.start();
        while (true) {
            const int handle = openLockFile();
            if (handle < 0) {
                state = State::Unavailable;
                return;
            }
            while (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR) {
                    // A file system without locks: nothing to wait for.
                    ::close(handle);
                    state = State::Unavailable;
                    return;
                }
                if (clock.elapsed() >= lockWaitMs) {
                    ::close(handle);
                    state = State::Busy;
                    return;
                }
                std::this_thread::sleep_for(lockPoll);
            }
            // The copy that held the lock removes its file before it lets go, and a file we could
            // not open may have been replaced meanwhile: a lock on a file that is no longer at its
            // place keeps nobody out, so it is taken again on the file that is there now.
            struct stat held {};
            struct stat there {};
            if (::fstat(handle, &held) == 0 && ::lstat(name.constData(), &there) == 0
                && sameFile(held, there)) {
                fd = handle;
                state = State::Held;
                sayWhoHoldsIt();
                return;
            }
            ::close(handle);
            if (clock.elapsed() >= lockWaitMs) {
                state = State::Busy;
                return;
            }
        }
    }

    ~SaveLock()
    {
        if (fd < 0)
            return;
        // Removed while still held, so that whoever waits on this file finds it gone and takes
        // the lock on a new one. A file that we may not remove (another user's in a folder with
        // the sticky bit) stays; it is in nobody's way.
        ::unlink(name.constData());
        ::close(fd);
    }

    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    State state = State::Unavailable;

private:
    // For a person who finds the file: which process holds it. Nothing depends on it, so a file
    // opened only for reading, or a full disk, simply leaves it out.
    void sayWhoHoldsIt() const
    {
        const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written =
                ::pwrite(fd, text.constData(), size_t(text.size()), 0);
        }
    }

    int openLockFile() const
    {
        // Never through a link: a link planted in a shared folder would make us create files
        // wherever it points.
        constexpr int flags = O_CLOEXEC | O_NOFOLLOW;
        int handle = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0666);
        if (handle < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            handle = ::open(name.constData(), O_RDONLY | flags);
        if (handle < 0 && (errno == EACCES || errno == EPERM || errno == ELOOP)) {
            // Nothing we can lock: put a file of our own in its place.
            if (::unlink(name.constData()) == 0)
                handle = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0666);
        }
        return handle;
    }

    QByteArray name;
    int fd = -1;
};

// Runs `work` (a read, a change and a write of the file) while no other copy of the game does
// the same. A copy that holds the lock for more than a second makes the save fail. Where there is
// no lock to be had (a full disk, a folder we may not write, a file system without locks), the
// save goes ahead without it: where it fails, it fails for the same reason, and that reason is
// the one the player should read.
template <typename Work>
FileResult underLock(const QString &path, Work &&work)
{
    // The configuration folder may not exist before the first save.
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return FileResult::failure(
            QCoreApplication::translate("Settings", "The folder %1 could not be made").arg(dir));
    const SaveLock lock(lockPathFor(path));
    if (lock.state == SaveLock::State::Busy) {
        return FileResult::failure(QCoreApplication::translate(
            "Settings", "Another copy of Tonnix kept the file locked for more than a second"));
    }
    return work();
}

} // namespace

namespace {

bool isWritableFolder(const QString &dir)
{
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable();
}

} // namespace

bool isInstalledProgramFolder(const QString &programDir, const QString &installDir)
{
    // Where packages and `cmake --install` put programs; a folder reached through a link (/bin
    // on a merged /usr) counts as the one it leads to.
    static const QStringList systemFolders{QStringLiteral("/usr/games"), QStringLiteral("/usr/bin"),
                                           QStringLiteral("/usr/local/games"),
                                           QStringLiteral("/usr/local/bin"),
                                           QStringLiteral("/bin")};
    const QString program = QDir::cleanPath(programDir);
    const QString real = QFileInfo(programDir).canonicalFilePath();
    auto isFolder = [&](const QString &folder) {
        if (!QDir::isAbsolutePath(folder))
            return false;
        if (QDir::cleanPath(folder) == program)
            return true;
        const QString realFolder = QFileInfo(folder).canonicalFilePath();
        return !real.isEmpty() && realFolder == real;
    };
    return isFolder(installDir)
           || std::any_of(systemFolders.begin(), systemFolders.end(), isFolder);
}

QString settingsFilePath(const QString &programDir, const QString &installDir,
                         bool programDirWritable, const QString &configDir)
{
    if (configDir.isEmpty())
        return QDir(programDir).filePath(fileName);
    if (programDirWritable && !isInstalledProgramFolder(programDir, installDir))
        return QDir(programDir).filePath(fileName);
    return QDir(configDir).filePath(fileName);
}

QString settingsFilePath(const QString &programDir, const QString &configDir)
{
    return settingsFilePath(programDir, QStringLiteral(TONNIX_INSTALL_BINDIR),
                            isWritableFolder(programDir), configDir);
}

QString configurationFolder()
{
    const QString appFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || QDir::isAbsolutePath(configHome))
        return appFolder;
    // Qt 6.4 takes a relative XDG_CONFIG_HOME as it is, which would put the file below whatever
    // folder the game was started from; the XDG rules say to ignore it.
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString own = appFolder.startsWith(generic)
                            ? appFolder.mid(generic.size())
                            : QLatin1Char('/') + QFileInfo(appFolder).fileName();
    return QDir::homePath() + QStringLiteral("/.config") + own;
}

QString prepareSettingsFile(const QString &programDir, const QString &configDir)
{
    return prepareSettingsFile(programDir, QStringLiteral(TONNIX_INSTALL_BINDIR), configDir);
}

QString prepareSettingsFile(const QString &programDir, const QString &installDir,
                            const QString &configDir)
{
    const QString path =
        settingsFilePath(programDir, installDir, isWritableFolder(programDir), configDir);
    const QString beside = QDir(programDir).filePath(fileName);
    const QFileInfo pathInfo(path);
    if (path == beside || pathInfo.exists() || pathInfo.isSymLink() || !QFileInfo::exists(beside))
        return path;
    // A file beside an installed program was left there by an older version run by root (or put
    // there by hand): it holds nobody's scores in particular, and is not handed to every player.
    if (isInstalledProgramFolder(programDir, installDir))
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
    return prepareSettingsFile(QCoreApplication::applicationDirPath(), configurationFolder());
}

StoredOptions loadSettings(const QString &path, HighScoreTable &table)
{
    // A file that cannot be read gives the defaults, as a missing one does.
    const ProfileFile file = ProfileFile::read(path).value_or(ProfileFile());
    const std::vector<std::optional<QByteArray>> values = file.values(keysInReadingOrder());

    StoredOptions options;
    options.animatedBorders = intOr(values[0], storedAnimation(options.animatedBorders)) != 0;
    options.sound = soundOf(intOr(values[1], storedSound(options.sound)));
    table = tableOf(values).table;
    return options;
}

FileResult saveOptions(const QString &path, const StoredOptions &options)
{
    return underLock(path, [&] {
        QString whyNot;
        std::optional<ProfileFile> file = ProfileFile::read(path, &whyNot);
        if (!file)
            return FileResult::failure(whyNot);
        // Another copy may have written the file since this one read it: what it says now counts.
        const std::optional<QByteArray> stored = file->values({{optionsSection, soundKey}}).front();
        const qint16 asStored = intOr(stored, storedSound(options.sound));
        const qint16 sound =
            stored && soundOf(asStored) == options.sound ? asStored : storedSound(options.sound);
        file->setValues({{optionsSection, soundKey, formatProfileInt(sound)},
                         {optionsSection, aniBordersKey,
                          formatProfileInt(storedAnimation(options.animatedBorders))}});
        return file->write(path);
    });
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
        StoredTable merged = tableOf(file->values(keysInReadingOrder()));
        insert(merged, entry.score, name);
        file->setValues(entriesOf(merged));
        const FileResult written = file->write(path);
        // Even unwritten, the table on disk with the new entry is the truest picture there is.
        table = merged.table;
        return written;
    });
}

} // namespace tonnix
