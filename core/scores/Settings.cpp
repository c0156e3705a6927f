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
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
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
const QByteArray pressTimeKey = QByteArrayLiteral("TimePerPress");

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

// The time per press in the file: its limit in milliseconds, 0 for none.
qint16 storedPressTime(PressTime time)
{
    const std::optional<milliseconds> limit = pressTimeLimit(time);
    return limit ? qint16(limit->count()) : qint16(0);
}

PressTime pressTimeOf(qint16 stored)
{
    for (PressTime time : AllPressTimes) {
        if (storedPressTime(time) == stored)
            return time;
    }
    return StoredOptions().pressTime;
}

QByteArray sectionOf(PressTime time)
{
    switch (time) {
    case PressTime::Standard: return highScoresSection;
    case PressTime::FiveSeconds: return QByteArrayLiteral("HighScores5s");
    case PressTime::TenSeconds: return QByteArrayLiteral("HighScores10s");
    case PressTime::NoLimit: return QByteArrayLiteral("HighScoresNoLimit");
    }
    return highScoresSection;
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

// The twenty keys of a table, Name0, Score0, Name1, ...
std::vector<ProfileKey> tableKeys(PressTime time)
{
    const QByteArray section = sectionOf(time);
    std::vector<ProfileKey> keys;
    for (int i = 0; i < HighScoreCount; ++i) {
        keys.push_back({section, nameKey(i)});
        keys.push_back({section, scoreKey(i)});
    }
    return keys;
}

// The options, then every table's keys, in the order of AllPressTimes.
constexpr size_t optionKeyCount = 3;
constexpr size_t tableKeyCount = 2 * HighScoreCount;

std::vector<ProfileKey> keysInReadingOrder()
{
    std::vector<ProfileKey> keys{{optionsSection, aniBordersKey},
                                 {optionsSection, soundKey},
                                 {optionsSection, pressTimeKey}};
    for (PressTime time : AllPressTimes) {
        const std::vector<ProfileKey> table = tableKeys(time);
        keys.insert(keys.end(), table.begin(), table.end());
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

// The table of `time` from `values` as read for its tableKeys(), which start at `first`.
StoredTable tableOf(PressTime time, const std::vector<std::optional<QByteArray>> &values,
                    size_t first = 0)
{
    StoredTable stored{HighScoreTable(time), {}};
    for (int i = 0; i < HighScoreCount; ++i) {
        const size_t nameAt = first + 2 * size_t(i);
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
    const QByteArray section = sectionOf(stored.table.pressTime());
    std::vector<ProfileEntry> entries;
    for (int i = 0; i < HighScoreCount; ++i) {
        entries.push_back({section, nameKey(i),
                           encodeName(stored.table.nameField(i), stored.encodings[size_t(i)])});
        entries.push_back({section, scoreKey(i), formatProfileInt(stored.table.score(i))});
    }
    return entries;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A lock file whose holder says nothing for this long is left over: a save takes milliseconds.
constexpr time_t lockLeftOverSeconds = 10;

// The lock beside the settings file, TONNIX.INI.lock in the file's own folder (for a link, the
// folder of the file it leads to, where the new file is made too).
//
// Normally an advisory lock (flock) on that file, held by the open file. The system lets it go
// the moment its holder ends, however it ends, so a lock left by a copy that died or was killed
// is never in the way, and what the file holds does not matter. A lock file of another user is
// locked through a handle that never writes it.
//
// Only a plain file of our own making is ever written: the lock file is created with O_EXCL, and
// one that was there already is used only if it is a regular file with a single name. Anything
// else at that name (a link, a FIFO, a folder, a second name of some other file) is removed and
// a new file made in its place, as is a file we cannot open at all; where even that is not
// allowed, the save fails and says why. Opening never follows a link and never waits.
//
// Where the file system has no such locks (flock fails with ENOLCK, as on some network file
// systems), the lock file itself is the lock, as mail spools do it: whoever creates it with
// O_EXCL holds it, writes its process id and machine into it and removes it when done. One whose
// process is gone, or one of another machine or naming nobody that is older than any save takes,
// is removed as left over.
class SaveLock {
public:
    enum class State { Held, Busy, InTheWay, NoFolder };

    SaveLock(int folder, QByteArray lockName)
        : dir(folder)
        , name(std::move(lockName))
    {
        QElapsedTimer clock;
        clock.start();
        while (true) {
            const Opened lockFile = openLockFile();
            if (lockFile.fd < 0) {
                state = lockFile.inTheWay ? State::InTheWay : State::NoFolder;
                why = systemReason(lockFile.error);
                return;
            }
            const int handle = lockFile.fd;
            bool locked = false;
            while (true) {
                if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
                    locked = true;
                    break;
                }
                if (errno == EWOULDBLOCK || errno == EINTR) {
                    if (clock.elapsed() >= lockWaitMs)
                        break;
                    std::this_thread::sleep_for(lockPoll);
                    continue;
                }
                // No locks on this file system: the file is the lock, held by whoever made it.
                if (lockFile.created) {
                    locked = true;
                } else {
                    removeIfLeftOver(handle);
                }
                break;
            }
            if (locked && isStillAtItsName(handle)) {
                fd = handle;
                writable = lockFile.writable;
                state = State::Held;
                sayWhoHoldsIt();
                return;
            }
            ::close(handle);
            if (clock.elapsed() >= lockWaitMs) {
                state = State::Busy;
                return;
            }
            if (!locked)
                std::this_thread::sleep_for(lockPoll);
        }
    }

    ~SaveLock()
    {
        if (fd < 0)
            return;
        // Removed while still held, so that whoever waits on this file finds it gone and takes
        // the lock on a new one. A file that we may not remove (another user's in a folder with
        // the sticky bit) stays; it is in nobody's way.
        if (isStillAtItsName(fd))
            ::unlinkat(dir, name.constData(), 0);
        ::close(fd);
    }

    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    State state = State::NoFolder;
    QString why;

private:
    struct Opened {
        int fd = -1;
        bool created = false;  // made now, with O_EXCL
        bool writable = false; // our own, opened for writing
        bool inTheWay = false; // something we may not remove is at the lock's name
        int error = 0;
    };

    static constexpr int openFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

    Opened openLockFile() const
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const int made =
                ::openat(dir, name.constData(), O_RDWR | O_CREAT | O_EXCL | openFlags, 0666);
            if (made >= 0)
                return {made, true, true};
            if (errno != EEXIST)
                return {-1, false, false, false, errno};
            struct stat there {};
            if (::fstatat(dir, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT)
                    continue; // let go of meanwhile
                return {-1, false, false, false, errno};
            }
            if (isPlainFile(there)) {
                bool readOnly = false;
                int handle = ::openat(dir, name.constData(), O_RDWR | openFlags);
                if (handle < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
                    readOnly = true;
                    handle = ::openat(dir, name.constData(), O_RDONLY | openFlags);
                }
                if (handle < 0 && errno == ENOENT)
                    continue;
                if (handle >= 0) {
                    struct stat opened {};
                    if (::fstat(handle, &opened) == 0 && sameFile(opened, there)
                        && isPlainFile(opened)) {
                        return {handle, false, !readOnly && opened.st_uid == ::geteuid()};
                    }
                    ::close(handle);
                    continue; // replaced while we looked
                }
            }
            // No lock file we may use: a link, a FIFO, a folder, a second name of another file,
            // or a file we cannot open. Only its name goes; what it leads to stays as it was.
            if (::unlinkat(dir, name.constData(), S_ISDIR(there.st_mode) ? AT_REMOVEDIR : 0) != 0
                && errno != ENOENT) {
                return {-1, false, false, true, errno};
            }
        }
        return {-1, false, false, true, EEXIST};
    }

    static bool isPlainFile(const struct stat &info)
    {
        return S_ISREG(info.st_mode) && info.st_nlink == 1;
    }

    // The copy that held the lock removes its file before it lets go, and a file may have been
    // replaced meanwhile: a lock on a file that is no longer at its place keeps nobody out.
    bool isStillAtItsName(int handle) const
    {
        struct stat held {};
        struct stat there {};
        return ::fstat(handle, &held) == 0
               && ::fstatat(dir, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
               && sameFile(held, there);
    }

    // Without flock: a lock file whose process has ended, or that names none long after it was
    // made, is taken away, so that the next attempt can make its own. A process of another
    // machine (the file system may be shared over the network) cannot be asked after: its lock
    // is left over only once it is older than any save takes.
    void removeIfLeftOver(int handle) const
    {
        char text[300] = {};
        const ssize_t got = ::pread(handle, text, sizeof text - 1, 0);
        const QList<QByteArray> holder =
            QByteArray(text, got > 0 ? got : 0).simplified().split(' ');
        const qint64 pid = holder.value(0).toLongLong();
        const bool here = holder.size() < 2 || holder[1] == thisMachine();
        struct stat info {};
        if (::fstat(handle, &info) != 0)
            return;
        const bool ended = pid > 0 && here && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        const bool old =
            (pid <= 0 || !here) && ::time(nullptr) - info.st_mtime > lockLeftOverSeconds;
        if ((ended || old) && isStillAtItsName(handle))
            ::unlinkat(dir, name.constData(), 0);
    }

    static QByteArray thisMachine()
    {
        char host[256] = {};
        return ::gethostname(host, sizeof host - 1) == 0 ? QByteArray(host) : QByteArray();
    }

    // Which process holds it, and on which machine: for a person who finds the file, and,
    // without flock, for the next copy to tell a lock left over from one that is held. Only a
    // file of our own is written.
    void sayWhoHoldsIt() const
    {
        if (!writable)
            return;
        const QByteArray text = QByteArray::number(qint64(::getpid())) + ' ' + thisMachine() + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written =
                ::pwrite(fd, text.constData(), size_t(text.size()), 0);
        }
    }

    int dir;
    QByteArray name;
    int fd = -1;
    bool writable = false;
};

// Runs `work` (a read, a change and a write of the file at `place`) while no other copy of the
// game does the same. A copy that holds the lock for more than a second makes the save fail, and
// so does something in the lock's place that cannot be cleared. Where no lock file can be made
// because the folder cannot be written (or the disk is full), the save goes ahead: it must make
// its new file in that same folder, so it fails for the same reason, and that reason is the one
// the player should read.
template <typename Work>
FileResult underLock(const QString &path, Work &&work)
{
    // The configuration folder may not exist before the first save.
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return FileResult::failure(
            QCoreApplication::translate("Settings", "The folder %1 could not be made").arg(dir));
    const ProfilePlace place = ProfilePlace::open(path);
    if (!place.usable())
        return FileResult::failure(place.whyNot());
    const SaveLock lock(place.folder(), place.name() + ".lock");
    switch (lock.state) {
    case SaveLock::State::Held:
    case SaveLock::State::NoFolder: break;
    case SaveLock::State::Busy:
        return FileResult::failure(QCoreApplication::translate(
            "Settings", "Another copy of Tonnix kept the file locked for more than a second"));
    case SaveLock::State::InTheWay:
        return FileResult::failure(
            QCoreApplication::translate("Settings",
                                        "Something that is no lock file is at %1.lock and cannot "
                                        "be removed: %2")
                .arg(QFile::decodeName(place.name()), lock.why));
    }
    return work(place);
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
    if (isFolder(installDir) || std::any_of(systemFolders.begin(), systemFolders.end(), isFolder))
        return true;
    // Installed under any other prefix (`cmake --install --prefix DIR`, a package's own tree):
    // the program in its bin/ or games/, the game's data in its share/tonnix. A build tree has
    // no such data beside it.
    const QString folderName = QFileInfo(program).fileName();
    return (folderName == QLatin1String("bin") || folderName == QLatin1String("games"))
           && QFileInfo(program + QStringLiteral("/../share/tonnix")).isDir();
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

namespace {

QString homeFolder()
{
    // A HOME that is not an absolute path would put the file below whatever folder the game was
    // started from, or at the root ("//.config"): the account's own home is meant.
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
        && found->pw_dir && QDir::isAbsolutePath(QFile::decodeName(found->pw_dir)))
        return QDir::cleanPath(QFile::decodeName(found->pw_dir));
    return QDir::cleanPath(QDir::homePath());
}

} // namespace

QString configurationFolder()
{
    const QString appFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString own = appFolder.startsWith(generic)
                            ? appFolder.mid(generic.size())
                            : QLatin1Char('/') + QFileInfo(appFolder).fileName();
    // Qt 6.4 takes a relative XDG_CONFIG_HOME (or HOME) as it is, which would put the file below
    // whatever folder the game was started from; the XDG rules say to ignore it.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configHome))
        return QDir::cleanPath(configHome) + own;
    return homeFolder() + QStringLiteral("/.config") + own;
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
    const FileResult seeded = underLock(path, [&](const ProfilePlace &place) {
        // Another copy may have made the copy while this one waited for the lock.
        struct stat there {};
        if (::fstatat(place.folder(), place.name().constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
            return FileResult();
        QString whyNot;
        const std::optional<ProfileFile> old = ProfileFile::read(beside, &whyNot);
        if (!old) {
            besideUnreadable = true;
            return FileResult::failure(whyNot);
        }
        return old->write(place);
    });
    // A file beside the program that cannot be read holds nothing that could be kept.
    return (seeded || besideUnreadable) ? path : beside;
}

QString prepareSettingsFile()
{
    return prepareSettingsFile(QCoreApplication::applicationDirPath(), configurationFolder());
}

HighScoreTables emptyHighScoreTables()
{
    HighScoreTables tables;
    for (PressTime time : AllPressTimes)
        tables[indexOf(time)] = HighScoreTable(time);
    return tables;
}

StoredOptions loadSettings(const QString &path, HighScoreTables &tables, QString *whyNot)
{
    // A file that cannot be read gives the defaults, as a missing one does.
    const ProfileFile file = ProfileFile::read(path, whyNot).value_or(ProfileFile());
    const std::vector<std::optional<QByteArray>> values = file.values(keysInReadingOrder());

    StoredOptions options;
    options.animatedBorders = intOr(values[0], storedAnimation(options.animatedBorders)) != 0;
    options.sound = soundOf(intOr(values[1], storedSound(options.sound)));
    options.pressTime = pressTimeOf(intOr(values[2], storedPressTime(options.pressTime)));
    for (PressTime time : AllPressTimes) {
        tables[indexOf(time)] =
            tableOf(time, values, optionKeyCount + indexOf(time) * tableKeyCount).table;
    }
    return options;
}

StoredOptions loadSettings(const QString &path, HighScoreTable &table, QString *whyNot)
{
    HighScoreTables tables;
    const StoredOptions options = loadSettings(path, tables, whyNot);
    table = tables[indexOf(table.pressTime())];
    return options;
}

FileResult saveOptions(const QString &path, const StoredOptions &options)
{
    return underLock(path, [&](const ProfilePlace &place) {
        QString whyNot;
        std::optional<ProfileFile> file = ProfileFile::read(place, &whyNot);
        if (!file)
            return FileResult::failure(whyNot);
        // Another copy may have written the file since this one read it: what it says now counts.
        const std::vector<std::optional<QByteArray>> now =
            file->values({{optionsSection, soundKey}, {optionsSection, pressTimeKey}});
        const std::optional<QByteArray> &stored = now[0];
        const qint16 asStored = intOr(stored, storedSound(options.sound));
        const qint16 sound =
            stored && soundOf(asStored) == options.sound ? asStored : storedSound(options.sound);
        std::vector<ProfileEntry> entries{
            {optionsSection, soundKey, formatProfileInt(sound)},
            {optionsSection, aniBordersKey,
             formatProfileInt(storedAnimation(options.animatedBorders))}};
        if (now[1] || options.pressTime != StoredOptions().pressTime) {
            entries.push_back({optionsSection, pressTimeKey,
                               formatProfileInt(storedPressTime(options.pressTime))});
        }
        file->setValues(entries);
        return file->write(place);
    });
}

FileResult saveNewHighScore(const QString &path, HighScoreTable &table,
                            const PendingHighScore &entry, const QString &name)
{
    // What the player sees for the rest of the run if the file cannot be consulted.
    table.insert(entry.slot, entry.score, name);

    return underLock(path, [&](const ProfilePlace &place) {
        QString whyNot;
        std::optional<ProfileFile> file = ProfileFile::read(place, &whyNot);
        if (!file)
            return FileResult::failure(whyNot);
        const PressTime time = table.pressTime();
        StoredTable merged = tableOf(time, file->values(tableKeys(time)));
        insert(merged, entry.score, name);
        file->setValues(entriesOf(merged));
        const FileResult written = file->write(place);
        // Even unwritten, the table on disk with the new entry is the truest picture there is.
        table = merged.table;
        return written;
    });
}

} // namespace tonnix
