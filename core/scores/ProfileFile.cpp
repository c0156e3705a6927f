#include "core/scores/ProfileFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonnix {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// ASCII only: folding the bytes of UTF-8 sequences the Latin-1 way would make different
// characters compare equal.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

QByteArrayView trimmedView(QByteArrayView v)
{
    qsizetype begin = 0;
    qsizetype end = v.size();
    while (begin < end && isBlank(v[begin]))
        ++begin;
    while (end > begin && isBlank(v[end - 1]))
        --end;
    return v.sliced(begin, end - begin);
}

enum class LineKind { Other, Section, Key };

struct Line {
    qsizetype start = 0;      // first byte of the line
    qsizetype contentEnd = 0; // end of its text, before its LF, CR LF or CR
    qsizetype next = 0;       // first byte of the following line (or the end of the file)
    LineKind kind = LineKind::Other;
    QByteArrayView name;      // section or key name, trimmed
    qsizetype valueStart = 0; // key lines: the byte after the '='
};

const char utf8Bom[] = "\xEF\xBB\xBF";

// Calls `visit` for every line, in order, until it returns false. memchr does the walking, so
// the cost is one look at every byte however long the lines are: the next LF and the next CR are
// each looked for again only once the walk has passed them. Key lines are only taken apart where
// `wantsKeys` says they matter (inside a section of interest): in a huge file of foreign keys most
// lines are passed over after their first character.
template <typename WantsKeys, typename Visit>
void forEachLine(const QByteArray &text, WantsKeys &&wantsKeys, Visit &&visit)
{
    const char *data = text.constData();
    const qsizetype size = text.size();
    auto nextOf = [&](char c, qsizetype from) {
        const void *found = std::memchr(data + from, c, size_t(size - from));
        return found ? qsizetype(static_cast<const char *>(found) - data) : size;
    };
    qsizetype pos = 0;
    qsizetype nextLf = -1;
    qsizetype nextCr = -1;
    // A byte-order mark written by some editors would otherwise hide the first section.
    qsizetype firstLineSkip = text.startsWith(utf8Bom) ? 3 : 0;
    while (pos < size) {
        if (nextLf < pos)
            nextLf = nextOf('\n', pos);
        if (nextCr < pos)
            nextCr = nextOf('\r', pos);
        Line line;
        line.start = pos;
        line.contentEnd = std::min(nextLf, nextCr);
        const bool crLf = line.contentEnd + 1 < size && data[line.contentEnd] == '\r'
                          && data[line.contentEnd + 1] == '\n';
        line.next = line.contentEnd == size ? size : line.contentEnd + (crLf ? 2 : 1);

        qsizetype p = std::min(pos + firstLineSkip, line.contentEnd);
        firstLineSkip = 0;
        while (p < line.contentEnd && isBlank(data[p]))
            ++p;
        if (p < line.contentEnd && data[p] == '[') {
            const void *close = std::memchr(data + p + 1, ']', size_t(line.contentEnd - p - 1));
            if (close) {
                const qsizetype closeAt = static_cast<const char *>(close) - data;
                line.kind = LineKind::Section;
                line.name = trimmedView(QByteArrayView(data + p + 1, closeAt - p - 1));
            }
        } else if (p < line.contentEnd && data[p] != ';' && wantsKeys()) {
            const void *equals = std::memchr(data + p, '=', size_t(line.contentEnd - p));
            if (equals) {
                const qsizetype equalsAt = static_cast<const char *>(equals) - data;
                line.kind = LineKind::Key;
                line.name = trimmedView(QByteArrayView(data + p, equalsAt - p));
                line.valueStart = equalsAt + 1;
            }
        }
        if (!visit(line))
            return;
        pos = line.next;
    }
}

// The distinct sections of a set of keys and the keys asked for in each: whether a section line
// is one that matters (and the first of its name), and which of ours a key line in it is.
class SectionTracker {
public:
    int addSection(const QByteArray &section)
    {
        for (size_t i = 0; i < sections.size(); ++i) {
            if (sameName(sections[i].name, section))
                return int(i);
        }
        Section added;
        added.name = section;
        sections.push_back(std::move(added));
        return int(sections.size()) - 1;
    }

    void addKey(int section, const QByteArray &key, size_t id)
    {
        sections[size_t(section)].keys.push_back({key, id});
    }

    // The section a section line opens, or -1 when it is none of ours or a repeat.
    int enter(QByteArrayView name)
    {
        for (size_t i = 0; i < sections.size(); ++i) {
            if (sameName(sections[i].name, name)) {
                if (sections[i].seen)
                    return -1;
                sections[i].seen = true;
                return int(i);
            }
        }
        return -1;
    }

    // The ids of the keys of `section` named `name`.
    template <typename Found>
    void match(int section, QByteArrayView name, Found &&found) const
    {
        for (const auto &[key, id] : sections[size_t(section)].keys) {
            if (sameName(key, name))
                found(id);
        }
    }

    bool wasSeen(int section) const { return sections[size_t(section)].seen; }
    int count() const { return int(sections.size()); }

private:
    struct Section {
        QByteArray name;
        bool seen = false;
        std::vector<std::pair<QByteArray, size_t>> keys;
    };
    std::vector<Section> sections;
};

QByteArray withoutLineBreaks(QByteArray value)
{
    value.replace('\r', ' ');
    value.replace('\n', ' ');
    return value;
}

bool isBlankLine(QByteArrayView line)
{
    return trimmedView(line).isEmpty();
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The text of the file's last line, without its line break.
QByteArrayView lastLine(const QByteArray &text)
{
    qsizetype end = text.size();
    if (end > 0 && text[end - 1] == '\n')
        --end;
    if (end > 0 && text[end - 1] == '\r')
        --end;
    qsizetype start = end;
    while (start > 0 && !isLineBreak(text[start - 1]))
        --start;
    return QByteArrayView(text).sliced(start, end - start);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char16_t codeUnitAt(const char *p, bool bigEndian)
{
    const auto b0 = uchar(p[0]);
    const auto b1 = uchar(p[1]);
    return bigEndian ? char16_t((b0 << 8) | b1) : char16_t((b1 << 8) | b0);
}

// UTF-16 code units to UTF-8, a surrogate without its partner as the three bytes of its own
// number, so that the way back gives every unit again.
QByteArray utf16ToBytes(QByteArrayView units, bool bigEndian)
{
    QByteArray out;
    out.reserve(units.size() / 2 * 3 / 2 + 16);
    const qsizetype count = units.size() / 2;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t u = codeUnitAt(units.data() + 2 * i, bigEndian);
        if (QChar::isHighSurrogate(u) && i + 1 < count) {
            const char16_t low = codeUnitAt(units.data() + 2 * (i + 1), bigEndian);
            if (QChar::isLowSurrogate(low)) {
                appendUtf8(out, QChar::surrogateToUcs4(u, low));
                ++i;
                continue;
            }
        }
        appendUtf8(out, u);
    }
    return out;
}

void appendUnit(QByteArray &out, char16_t u, bool bigEndian)
{
    const char high = char(u >> 8);
    const char low = char(u & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

// The way back. Bytes that are no UTF-8 at all (only a name cut in the middle of a character can
// leave some) become U+FFFD.
QByteArray bytesToUtf16(QByteArrayView text, bool bigEndian)
{
    QByteArray out;
    out.reserve(text.size() * 2 + 2);
    const auto *p = reinterpret_cast<const uchar *>(text.data());
    const qsizetype size = text.size();
    auto continuation = [&](qsizetype at) { return at < size && (p[at] & 0xC0) == 0x80; };
    for (qsizetype i = 0; i < size;) {
        const uchar b = p[i];
        char32_t c = 0xFFFD;
        qsizetype length = 1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b < 0xE0 && continuation(i + 1)) {
            c = char32_t(b & 0x1F) << 6 | (p[i + 1] & 0x3F);
            length = 2;
        } else if (b >= 0xE0 && b < 0xF0 && continuation(i + 1) && continuation(i + 2)) {
            const char32_t v =
                char32_t(b & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
            if (v >= 0x800) {
                c = v;
                length = 3;
            }
        } else if (b >= 0xF0 && b < 0xF5 && continuation(i + 1) && continuation(i + 2)
                   && continuation(i + 3)) {
            const char32_t v = char32_t(b & 0x07) << 18 | char32_t(p[i + 1] & 0x3F) << 12
                               | char32_t(p[i + 2] & 0x3F) << 6 | (p[i + 3] & 0x3F);
            if (v >= 0x10000 && v <= 0x10FFFF) {
                c = v;
                length = 4;
            }
        }
        if (c >= 0x10000) {
            appendUnit(out, QChar::highSurrogate(c), bigEndian);
            appendUnit(out, QChar::lowSurrogate(c), bigEndian);
        } else {
            appendUnit(out, char16_t(c), bigEndian);
        }
        i += length;
    }
    return out;
}

const char utf16LeBom[] = "\xFF\xFE";
const char utf16BeBom[] = "\xFE\xFF";

// The new file a save writes beside the settings file, and which it renames into place:
// `<name>.tonnix-save-` and six letters or digits.
const char saveInfix[] = ".tonnix-save-";
constexpr int saveSuffixLength = 6;
constexpr qint64 leftoverAgeSeconds = 60;

bool isSaveSuffix(QStringView suffix)
{
    return suffix.size() == saveSuffixLength
           && std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
                  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                         || (c >= u'0' && c <= u'9');
              });
}

// New files of saves that were killed before they renamed theirs into place. One of another
// copy's save that is still under way is a few milliseconds old, never a minute.
void removeLeftoverSaves(int folder, const QByteArray &name)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR *entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const QByteArray prefix = name + saveInfix;
    const qint64 now = ::time(nullptr);
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArrayView found(entry->d_name);
        if (!found.startsWith(prefix)
            || !isSaveSuffix(QString::fromLatin1(found.sliced(prefix.size()))))
            continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(info.st_mode))
            continue;
        if (now - qint64(info.st_mtime) > leftoverAgeSeconds)
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

// A new file beside `target` in `folder`, opened for writing, with its name; -1 and errno set on
// failure.
int createSaveFile(int folder, const QByteArray &target, QByteArray *name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(saveSuffixLength, Qt::Uninitialized);
        for (char &c : suffix)
            c = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        *name = target + saveInfix + suffix;
        const int fd = ::openat(folder, name->constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

QString danglingReason(const QString &target)
{
    return QCoreApplication::translate("ProfileFile", "It is a link to %1, which does not exist")
        .arg(target);
}

// Whether a link may be followed, as the kernel's protected_symlinks decides in a shared folder:
// always in a folder that only the player can write; elsewhere only a link of the player's own or
// of the folder's owner, who could replace anything in it anyway.
bool mayFollow(const struct stat &link, const struct stat &folder)
{
    const uid_t player = ::geteuid();
    if (link.st_uid == player || link.st_uid == folder.st_uid)
        return true;
    const bool othersMayWrite =
        folder.st_uid != player || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return !othersMayWrite;
}

// The folder part and the last part of a path; "." for a bare name.
std::pair<QByteArray, QByteArray> splitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.first(slash), path.sliced(slash + 1)};
}

} // namespace

FileResult FileResult::failure(const QString &reason)
{
    FileResult result;
    result.failed = true;
    result.why = reason;
    return result;
}

ProfilePlace ProfilePlace::open(const QString &path)
{
    ProfilePlace place;
    auto [folderPath, name] = splitPath(QFile::encodeName(path));
    int folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        place.absent = errno == ENOENT;
        place.why = systemReason(errno);
        return place;
    }
    auto refuse = [&](const QString &reason) {
        ::close(folder);
        place.why = reason;
        return std::move(place);
    };
    // As many links in a row as the system itself follows.
    for (int links = 0;; ++links) {
        if (name.isEmpty() || name == "." || name == "..")
            return refuse(systemReason(EISDIR));
        struct stat at {};
        if (::fstatat(folder, name.constData(), &at, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return refuse(systemReason(errno));
            break; // nothing there yet, or a link that leads nowhere
        }
        if (!S_ISLNK(at.st_mode)) {
            place.dangling.clear();
            break;
        }
        if (links == 40)
            return refuse(systemReason(ELOOP));
        struct stat folderInfo {};
        if (::fstat(folder, &folderInfo) != 0)
            return refuse(systemReason(errno));
        if (!mayFollow(at, folderInfo)) {
            return refuse(QCoreApplication::translate(
                "ProfileFile", "It is a link that another user made in a folder that others can "
                               "write, and Tonnix does not follow it"));
        }
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlinkat(folder, name.constData(), target.data(), PATH_MAX);
        if (length < 0)
            return refuse(systemReason(errno));
        target.truncate(length);
        place.dangling = QFile::decodeName(target);
        auto [targetFolder, targetName] = splitPath(target);
        if (targetFolder != ".") {
            const int next =
                ::openat(folder, targetFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (next < 0 && errno == ENOENT) {
                place.absent = true;
                return refuse(danglingReason(place.dangling));
            }
            if (next < 0)
                return refuse(systemReason(errno));
            ::close(folder);
            folder = next;
        }
        name = targetName;
    }
    place.folderFd = folder;
    place.fileName = name;
    return place;
}

ProfilePlace::ProfilePlace(ProfilePlace &&other) noexcept
    : folderFd(std::exchange(other.folderFd, -1))
    , fileName(std::move(other.fileName))
    , why(std::move(other.why))
    , dangling(std::move(other.dangling))
    , absent(other.absent)
{
}

ProfilePlace &ProfilePlace::operator=(ProfilePlace &&other) noexcept
{
    if (this != &other) {
        if (folderFd >= 0)
            ::close(folderFd);
        folderFd = std::exchange(other.folderFd, -1);
        fileName = std::move(other.fileName);
        why = std::move(other.why);
        dangling = std::move(other.dangling);
        absent = other.absent;
    }
    return *this;
}

ProfilePlace::~ProfilePlace()
{
    if (folderFd >= 0)
        ::close(folderFd);
}

ProfileFile::ProfileFile(QByteArray text, ProfileEncoding encoding)
    : bytes(std::move(text))
    , stored(encoding)
{
}

std::optional<ProfileFile> ProfileFile::fromFileBytes(QByteArray data, QString *whyNot)
{
    auto fail = [&](const QString &reason) -> std::optional<ProfileFile> {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    // UTF-32's marks first: the little-endian one starts as UTF-16's does.
    if (data.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))
        || data.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) {
        return fail(QCoreApplication::translate(
            "ProfileFile", "It is written in UTF-32, which Tonnix cannot read"));
    }
    const bool little = data.startsWith(utf16LeBom);
    if (!little && !data.startsWith(utf16BeBom))
        return ProfileFile(std::move(data));
    if (data.size() % 2 != 0) {
        return fail(QCoreApplication::translate(
            "ProfileFile", "Its UTF-16 text ends in the middle of a character"));
    }
    return ProfileFile(utf16ToBytes(QByteArrayView(data).sliced(2), !little),
                       little ? ProfileEncoding::Utf16LE : ProfileEncoding::Utf16BE);
}

QByteArray ProfileFile::fileBytes() const
{
    switch (stored) {
    case ProfileEncoding::Utf16LE: return utf16LeBom + bytesToUtf16(bytes, false);
    case ProfileEncoding::Utf16BE: return utf16BeBom + bytesToUtf16(bytes, true);
    case ProfileEncoding::Bytes: break;
    }
    return bytes;
}

std::optional<ProfileFile> ProfileFile::read(const QString &path, QString *whyNot)
{
    return read(ProfilePlace::open(path), whyNot);
}

std::optional<ProfileFile> ProfileFile::read(const ProfilePlace &place, QString *whyNot)
{
    auto fail = [&](const QString &reason) -> std::optional<ProfileFile> {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    if (!place.usable())
        return place.fileAbsent() ? std::optional(ProfileFile()) : fail(place.whyNot());
    // Never through a link (the place has followed those that may be followed), and never
    // waiting: a FIFO opened without O_NONBLOCK waits for a writer for ever.
    const int fd = ::openat(place.folder(), place.name().constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::optional(ProfileFile()) : fail(systemReason(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(systemReason(errno));
    // A FIFO or a device would block or never end; a directory has no text.
    if (S_ISDIR(info.st_mode))
        return fail(systemReason(EISDIR));
    if (!S_ISREG(info.st_mode))
        return fail(QCoreApplication::translate("ProfileFile", "It is not a regular file"));
    if (info.st_size > MaxFileSize)
        return fail(systemReason(EFBIG));
    // Straight into the text, sized as the file was found; a file that grew while it was read
    // goes on past that size.
    QByteArray data(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype have = 0;
    while (true) {
        if (have == data.size()) {
            if (data.size() > MaxFileSize)
                return fail(systemReason(EFBIG));
            data.resize(data.size() + 64 * 1024);
        }
        const ssize_t got = ::read(fd, data.data() + have, size_t(data.size() - have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(systemReason(errno));
        if (got == 0)
            break;
        have += qsizetype(got);
    }
    data.truncate(have);
    if (data.size() > MaxFileSize)
        return fail(systemReason(EFBIG));
    return fromFileBytes(std::move(data), whyNot);
}

std::vector<std::optional<QByteArray>> ProfileFile::values(
    const std::vector<ProfileKey> &keys) const
{
    std::vector<std::optional<QByteArray>> result(keys.size());
    SectionTracker sections;
    for (size_t i = 0; i < keys.size(); ++i)
        sections.addKey(sections.addSection(keys[i].section), keys[i].key, i);

    size_t missing = keys.size();
    int current = -1;
    auto inWantedSection = [&] { return current >= 0; };
    forEachLine(bytes, inWantedSection, [&](const Line &line) {
        if (line.kind == LineKind::Section) {
            current = sections.enter(line.name);
        } else if (line.kind == LineKind::Key && current >= 0) {
            sections.match(current, line.name, [&](size_t id) {
                if (result[id])
                    return;
                result[id] = trimmedView(QByteArrayView(bytes.constData() + line.valueStart,
                                                        line.contentEnd - line.valueStart))
                                 .toByteArray();
                --missing;
            });
        }
        return missing > 0;
    });
    return result;
}

std::optional<QByteArray> ProfileFile::value(const QByteArray &section, const QByteArray &key) const
{
    return values({ProfileKey{section, key}}).front();
}

qint16 ProfileFile::readInt(const QByteArray &section, const QByteArray &key,
                            qint16 defaultValue) const
{
    const std::optional<QByteArray> text = value(section, key);
    return text ? parseProfileInt(*text, defaultValue) : defaultValue;
}

QByteArray ProfileFile::lineEnding() const
{
    const auto end = std::find_if(bytes.cbegin(), bytes.cend(), isLineBreak);
    if (end == bytes.cend() || *end == '\n')
        return QByteArrayLiteral("\n");
    if (end + 1 != bytes.cend() && *(end + 1) == '\n')
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\r");
}

void ProfileFile::setValues(const std::vector<ProfileEntry> &entries)
{
    // One slot per distinct key, in the order of first mention, holding the last value given.
    struct Slot {
        ProfileEntry entry;
        int section = -1;
        bool found = false;
        qsizetype valueStart = 0;
        qsizetype valueEnd = 0;
    };
    std::vector<Slot> targets;
    SectionTracker sections;
    for (const ProfileEntry &e : entries) {
        const int section = sections.addSection(e.section);
        auto same = std::find_if(targets.begin(), targets.end(), [&](const Slot &s) {
            return s.section == section && sameName(s.entry.key, e.key);
        });
        if (same != targets.end()) {
            same->entry.value = withoutLineBreaks(e.value);
        } else {
            targets.push_back(
                Slot{ProfileEntry{withoutLineBreaks(e.section), withoutLineBreaks(e.key),
                                  withoutLineBreaks(e.value)},
                     section});
        }
    }
    if (targets.empty())
        return;
    for (size_t id = 0; id < targets.size(); ++id)
        sections.addKey(targets[id].section, targets[id].entry.key, id);

    // Where a new key of each section goes: after the last key line of its first occurrence, or
    // after its header when it has no keys yet.
    std::vector<qsizetype> insertAt(size_t(sections.count()));
    int current = -1;
    auto inWantedSection = [&] { return current >= 0; };
    forEachLine(bytes, inWantedSection, [&](const Line &line) {
        if (line.kind == LineKind::Section) {
            current = sections.enter(line.name);
            if (current >= 0)
                insertAt[size_t(current)] = line.next;
        } else if (line.kind == LineKind::Key && current >= 0) {
            insertAt[size_t(current)] = line.next;
            sections.match(current, line.name, [&](size_t id) {
                Slot &s = targets[id];
                if (s.found)
                    return;
                s.found = true;
                s.valueStart = line.valueStart;
                s.valueEnd = line.contentEnd;
            });
        }
        return true;
    });

    const QByteArray eol = lineEnding();
    // What the line that ends at `pos` lacks before another line may follow it: nothing when it
    // ends in a line break, a line break when it is the last line and has none. A CR as the very
    // last byte of a file whose lines end otherwise is taken for a CR LF cut short.
    auto missingBreakAt = [&](qsizetype pos) {
        if (pos == 0 || bytes[pos - 1] == '\n')
            return QByteArray();
        if (bytes[pos - 1] == '\r')
            return (pos == bytes.size() && eol != "\r") ? QByteArrayLiteral("\n") : QByteArray();
        return eol;
    };
    // Lines added after the line that ends at `pos` end as that line does (once completed). The
    // file's first line break could put a lone CR right before the LF of an empty line that
    // follows, and the two would read as one CR LF.
    auto breakOfLineBefore = [&](qsizetype pos) {
        if (pos > 0 && bytes[pos - 1] == '\n')
            return (pos > 1 && bytes[pos - 2] == '\r') ? QByteArrayLiteral("\r\n")
                                                       : QByteArrayLiteral("\n");
        if (pos > 0 && bytes[pos - 1] == '\r')
            return (pos == bytes.size() && eol != "\r") ? QByteArrayLiteral("\r\n")
                                                        : QByteArrayLiteral("\r");
        return eol;
    };

    struct Edit {
        qsizetype pos = 0;
        qsizetype end = 0;
        QByteArray text;
    };
    std::vector<Edit> edits;
    QByteArray appended;
    for (int section = 0; section < sections.count(); ++section) {
        const bool seen = sections.wasSeen(section);
        const qsizetype pos = seen ? insertAt[size_t(section)] : bytes.size();
        const QByteArray lineBreak = seen ? breakOfLineBefore(pos) : eol;
        QByteArray newLines;
        QByteArray sectionName;
        for (const Slot &s : targets) {
            if (s.section != section)
                continue;
            sectionName = s.entry.section;
            if (s.found)
                edits.push_back({s.valueStart, s.valueEnd, s.entry.value});
            else
                newLines += s.entry.key + '=' + s.entry.value + lineBreak;
        }
        if (newLines.isEmpty())
            continue;
        if (seen) {
            newLines.prepend(missingBreakAt(pos));
            edits.push_back({pos, pos, newLines});
        } else {
            if (!appended.isEmpty())
                appended += eol;
            appended += '[' + sectionName + ']' + eol + newLines;
        }
    }

    if (!appended.isEmpty() && !bytes.isEmpty()) {
        // Keep the new section apart from what is above it by one blank line.
        const bool keysAddedAtEnd = std::any_of(edits.begin(), edits.end(), [&](const Edit &e) {
            return e.pos == bytes.size() && e.end == e.pos
                   && (e.text.endsWith('\n') || e.text.endsWith('\r'));
        });
        QByteArray lead;
        if (keysAddedAtEnd) {
            lead = eol;
        } else {
            lead += missingBreakAt(bytes.size());
            if (!isBlankLine(lastLine(bytes)))
                lead += eol;
        }
        appended.prepend(lead);
    }
    if (!appended.isEmpty())
        edits.push_back({bytes.size(), bytes.size(), appended});

    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit &a, const Edit &b) { return a.pos < b.pos; });
    qsizetype newSize = bytes.size();
    for (const Edit &e : edits)
        newSize += e.text.size() - (e.end - e.pos);
    QByteArray out;
    out.reserve(newSize);
    qsizetype copied = 0;
    for (const Edit &e : edits) {
        out.append(QByteArrayView(bytes).sliced(copied, e.pos - copied));
        out.append(e.text);
        copied = e.end;
    }
    out.append(QByteArrayView(bytes).sliced(copied));
    bytes = std::move(out);
}

void ProfileFile::setValue(const QByteArray &section, const QByteArray &key,
                           const QByteArray &value)
{
    setValues({ProfileEntry{section, key, value}});
}

FileResult ProfileFile::write(const QString &path) const
{
    return write(ProfilePlace::open(path));
}

FileResult ProfileFile::write(const ProfilePlace &place) const
{
    if (!place.usable())
        return FileResult::failure(place.whyNot());
    if (!place.danglingLink().isEmpty())
        return FileResult::failure(danglingReason(place.danglingLink()));
    const int folder = place.folder();
    const QByteArray &name = place.name();
    // The owner and mode of what is there now, the name itself and never through a link.
    struct stat old {};
    bool replacing = false;
    if (const int oldFd = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        oldFd >= 0) {
        const bool known = ::fstat(oldFd, &old) == 0;
        const int error = errno;
        ::close(oldFd);
        if (!known)
            return FileResult::failure(systemReason(error));
        replacing = true;
    } else if (errno != ENOENT) {
        return FileResult::failure(systemReason(errno));
    }
    if (replacing) {
        if (S_ISDIR(old.st_mode))
            return FileResult::failure(systemReason(EISDIR));
        if (!S_ISREG(old.st_mode))
            return FileResult::failure(
                QCoreApplication::translate("ProfileFile", "It is not a regular file"));
        // Root may write any file, but a file that nobody may write was made read-only on
        // purpose; the rename would replace it regardless.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return FileResult::failure(
                QCoreApplication::translate("ProfileFile", "The file is read-only"));
        if (::faccessat(folder, name.constData(), W_OK, 0) != 0)
            return FileResult::failure(systemReason(errno));
    }
    removeLeftoverSaves(folder, name);

    QByteArray newName;
    const int fd = createSaveFile(folder, name, &newName);
    if (fd < 0)
        return FileResult::failure(systemReason(errno));
    bool stillOpen = true;
    auto cancel = [&](const QString &reason) {
        if (stillOpen)
            ::close(fd);
        ::unlinkat(folder, newName.constData(), 0);
        return FileResult::failure(reason);
    };
    if (replacing) {
        // The new file takes the old one's place, so it takes its owner and mode too. Only root
        // may give a file away; where we may not, the old file stays as it is.
        struct stat made {};
        if (::fstat(fd, &made) != 0)
            return cancel(systemReason(errno));
        if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid)
            && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            return cancel(
                QCoreApplication::translate("ProfileFile", "The file's owner could not be kept: %1")
                    .arg(systemReason(errno)));
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return cancel(systemReason(errno));
    }
    // A disk that takes part of a write says why only when it is asked for the rest.
    const QByteArray data = fileBytes();
    for (qsizetype written = 0; written < data.size();) {
        const ssize_t more = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (more < 0 && errno == EINTR)
            continue;
        if (more <= 0)
            return cancel(systemReason(more < 0 ? errno : ENOSPC));
        written += more;
    }
    // The disk takes every byte before the rename, so that a crash or a full disk leaves the old
    // file rather than a short new one; some file systems report a failed write only here.
    if (::fsync(fd) != 0)
        return cancel(systemReason(errno));
    stillOpen = false;
    if (::close(fd) != 0)
        return cancel(systemReason(errno));
    if (::renameat(folder, newName.constData(), folder, name.constData()) != 0)
        return cancel(systemReason(errno));
    // The rename itself reaches the disk with its folder.
    ::fsync(folder);
    return {};
}

qint16 parseProfileInt(QByteArrayView value, qint16 defaultValue)
{
    const QByteArrayView text = trimmedView(value);
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    qint32 magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > 32768)
            return defaultValue;
    }
    if (negative)
        return qint16(-magnitude);
    return magnitude > 32767 ? defaultValue : qint16(magnitude);
}

QByteArray formatProfileInt(qint16 value)
{
    QByteArray text = QByteArray::number(value);
    if (value >= 0)
        text.prepend(' ');
    return text;
}

FileResult writeProfileValues(const QString &path, const std::vector<ProfileEntry> &entries)
{
    QString whyNot;
    std::optional<ProfileFile> file = ProfileFile::read(path, &whyNot);
    if (!file)
        return FileResult::failure(whyNot);
    file->setValues(entries);
    return file->write(path);
}

} // namespace tonnix
