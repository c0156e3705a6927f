#include "core/scores/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>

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
    qsizetype contentEnd = 0; // end of its text, before the CR LF or LF
    qsizetype next = 0;       // first byte of the following line (or the end of the file)
    LineKind kind = LineKind::Other;
    QByteArrayView name;      // section or key name, trimmed
    qsizetype valueStart = 0; // key lines: the byte after the '='
};

const char utf8Bom[] = "\xEF\xBB\xBF";

// Calls `visit` for every line, in order, until it returns false. memchr does the walking, so
// the cost is one look at every byte however long the lines are. Key lines are only taken apart
// where `wantsKeys` says they matter (inside a section of interest): in a huge file of foreign
// keys most lines are passed over after their first character.
template <typename WantsKeys, typename Visit>
void forEachLine(const QByteArray &text, WantsKeys &&wantsKeys, Visit &&visit)
{
    const char *data = text.constData();
    const qsizetype size = text.size();
    qsizetype pos = 0;
    // A byte-order mark written by some editors would otherwise hide the first section.
    qsizetype firstLineSkip = text.startsWith(utf8Bom) ? 3 : 0;
    while (pos < size) {
        const void *newline = std::memchr(data + pos, '\n', size_t(size - pos));
        const qsizetype lineEnd = newline ? static_cast<const char *>(newline) - data : size;
        Line line;
        line.start = pos;
        line.next = newline ? lineEnd + 1 : size;
        line.contentEnd = lineEnd;
        if (line.contentEnd > pos && data[line.contentEnd - 1] == '\r')
            --line.contentEnd;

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

// The distinct sections of a set of keys and the keys asked for in each, so that the pass can
// tell with a few comparisons whether a section line is one that matters (and the first of its
// name), and whether a key line in it may be one of ours.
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
        Section &s = sections[size_t(section)];
        s.keys.push_back({key, id});
        s.lengthsByFirst[firstIndex(key)] |= lengthBit(key);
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

    // The ids of the keys of `section` named `name`. The first letter and the length turn away
    // nearly every foreign key before any name is compared.
    template <typename Found>
    void match(int section, QByteArrayView name, Found &&found) const
    {
        const Section &s = sections[size_t(section)];
        if (!(s.lengthsByFirst[firstIndex(name)] & lengthBit(name)))
            return;
        for (const auto &[key, id] : s.keys) {
            if (sameName(key, name))
                found(id);
        }
    }

    bool wasSeen(int section) const { return sections[size_t(section)].seen; }
    int count() const { return int(sections.size()); }

private:
    static size_t firstIndex(QByteArrayView name)
    {
        return name.isEmpty() ? 0 : size_t(uchar(asciiLower(name[0])) & 0x7f);
    }
    static quint64 lengthBit(QByteArrayView name)
    {
        return quint64(1) << std::min<qsizetype>(name.size(), 63);
    }

    struct Section {
        QByteArray name;
        bool seen = false;
        std::vector<std::pair<QByteArray, size_t>> keys;
        std::array<quint64, 128> lengthsByFirst{};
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

// The text of the file's last line, without its line break.
QByteArrayView lastLine(const QByteArray &text)
{
    qsizetype end = text.size();
    if (end > 0 && text[end - 1] == '\n')
        --end;
    qsizetype start = end;
    while (start > 0 && text[start - 1] != '\n')
        --start;
    return QByteArrayView(text).sliced(start, end - start);
}

} // namespace

ProfileFile::ProfileFile(QByteArray text)
    : bytes(std::move(text))
{
}

std::optional<ProfileFile> ProfileFile::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ProfileFile();
    // A FIFO or a device would block or never end; a directory has no text.
    if (!info.isFile() || info.size() > MaxFileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // In pieces, not one read of the largest size: that would reserve 64 MB for a tiny file.
    QByteArray data;
    data.reserve(info.size());
    constexpr qint64 piece = 1024 * 1024;
    while (true) {
        const QByteArray more = file.read(piece);
        if (more.isEmpty())
            break;
        data += more;
        if (data.size() > MaxFileSize)
            return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return ProfileFile(std::move(data));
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

std::optional<QByteArray> ProfileFile::value(const QByteArray &section,
                                             const QByteArray &key) const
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
    const qsizetype newline = bytes.indexOf('\n');
    if (newline > 0 && bytes[newline - 1] == '\r')
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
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
            targets.push_back(Slot{ProfileEntry{withoutLineBreaks(e.section),
                                              withoutLineBreaks(e.key),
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
    struct InsertPoint {
        qsizetype pos = 0;
        bool lineHasNewline = true;
    };
    std::vector<InsertPoint> insertAt(size_t(sections.count()));
    int current = -1;
    auto inWantedSection = [&] { return current >= 0; };
    forEachLine(bytes, inWantedSection, [&](const Line &line) {
        if (line.kind == LineKind::Section) {
            current = sections.enter(line.name);
            if (current >= 0)
                insertAt[size_t(current)] = {line.next, line.next > line.contentEnd &&
                                                            bytes.at(line.next - 1) == '\n'};
        } else if (line.kind == LineKind::Key && current >= 0) {
            insertAt[size_t(current)] = {line.next, line.next > line.contentEnd &&
                                                        bytes.at(line.next - 1) == '\n'};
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
    // Ends a last line that has no line break; a lone CR there only lacks its LF.
    auto lineBreakFor = [&](qsizetype pos) {
        return (pos > 0 && bytes[pos - 1] == '\r') ? QByteArrayLiteral("\n") : eol;
    };

    struct Edit {
        qsizetype pos = 0;
        qsizetype end = 0;
        QByteArray text;
    };
    std::vector<Edit> edits;
    QByteArray appended;
    for (int section = 0; section < sections.count(); ++section) {
        QByteArray newLines;
        QByteArray sectionName;
        for (const Slot &s : targets) {
            if (s.section != section)
                continue;
            sectionName = s.entry.section;
            if (s.found)
                edits.push_back({s.valueStart, s.valueEnd, s.entry.value});
            else
                newLines += s.entry.key + '=' + s.entry.value + eol;
        }
        if (newLines.isEmpty())
            continue;
        if (sections.wasSeen(section)) {
            const InsertPoint &point = insertAt[size_t(section)];
            if (!point.lineHasNewline)
                newLines.prepend(lineBreakFor(point.pos));
            edits.push_back({point.pos, point.pos, newLines});
        } else {
            if (!appended.isEmpty())
                appended += eol;
            appended += '[' + sectionName + ']' + eol + newLines;
        }
    }

    if (!appended.isEmpty() && !bytes.isEmpty()) {
        // Keep the new section apart from what is above it by one blank line.
        const bool keysAddedAtEnd = std::any_of(edits.begin(), edits.end(), [&](const Edit &e) {
            return e.pos == bytes.size() && e.end == e.pos && e.text.endsWith('\n');
        });
        QByteArray lead;
        if (keysAddedAtEnd) {
            lead = eol;
        } else {
            if (!bytes.endsWith('\n'))
                lead += lineBreakFor(bytes.size());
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

bool ProfileFile::write(const QString &path) const
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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

bool writeProfileValues(const QString &path, const std::vector<ProfileEntry> &entries)
{
    std::optional<ProfileFile> file = ProfileFile::read(path);
    if (!file)
        return false;
    file->setValues(entries);
    return file->write(path);
}

} // namespace tonnix
