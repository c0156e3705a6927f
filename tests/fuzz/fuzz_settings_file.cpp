// libFuzzer target: any bytes as TONNIX.INI. The game reads the file, enters a high score and
// saves its options into it, as a run does. Afterwards:
// - the options and the table read back as saved, the table with the new entry where it belongs;
// - every other value in the file reads as it did before;
// - every other byte is kept: the file's lines are all there, in order, where only the values of
//   the game's own keys changed and only those keys, their sections and blank lines were added;
// - nothing is left beside the file (no lock, no half-written copy).
// A UTF-16 file is compared as the game reads it, decoded; one in an encoding the game cannot read
// must come through every save untouched.
//
// An input is a 12-byte header, then the file:
//   [0]      bit 0: sound on
//   [1]      bit 0: animated borders on; bits 4-7: the length of the name (at most 8)
//   [2..3]   the score (little-endian, taken into 1..32767)
//   [4..11]  the name, one character a byte (ASCII, Latin, or beyond the 16-bit range)

#include "core/scores/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tonnix;

namespace {

constexpr size_t HeaderSize = 12;

[[noreturn]] void fault(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "fuzz_settings_file: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.constData());
    std::abort();
}

void check(bool ok, const char *what, const QByteArray &detail = {})
{
    if (!ok)
        fault(what, detail);
}

// A folder in memory where there is one: every save ends in an fsync. A run that stops at a
// fault leaves it behind; run_fuzz.sh names one of its own in TONNIX_FUZZ_FOLDER and removes it.
const QTemporaryDir &workFolder()
{
    static const QTemporaryDir dir([] {
        if (qEnvironmentVariableIsSet("TONNIX_FUZZ_FOLDER"))
            return qEnvironmentVariable("TONNIX_FUZZ_FOLDER");
        return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                  : QDir::tempPath();
    }() + QStringLiteral("/tonnix-fuzz-XXXXXX"));
    if (!dir.isValid())
        fault("no folder to work in");
    return dir;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isBlank(v.back()))
        v.chop(1);
    return v;
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

const QByteArray optionsSection = "Options";
const QByteArray highScoresSection = "HighScores";

// The keys the game writes, as it names them.
const std::vector<QByteArray> &ourKeys()
{
    static const std::vector<QByteArray> keys = [] {
        std::vector<QByteArray> k{"Sound", "AniBorders"};
        for (int i = 0; i < HighScoreCount; ++i) {
            k.push_back("Name" + QByteArray::number(i));
            k.push_back("Score" + QByteArray::number(i));
        }
        return k;
    }();
    return keys;
}

bool isOurKey(QByteArrayView name)
{
    for (const QByteArray &key : ourKeys()) {
        if (sameName(name, key))
            return true;
    }
    return false;
}

bool isOurs(QByteArrayView section, QByteArrayView key)
{
    return (sameName(section, optionsSection) || sameName(section, highScoresSection))
           && isOurKey(key);
}

struct TextLine {
    QByteArrayView text;
    QByteArrayView lineBreak; // LF, CR LF, CR, or nothing at the end of the file
};

// The lines as the format knows them: ended by LF, CR LF or a lone CR.
std::vector<TextLine> linesOf(const QByteArray &text)
{
    std::vector<TextLine> lines;
    const QByteArrayView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < all.size())
            next += (all[next] == '\r' && next + 1 < all.size() && all[next + 1] == '\n') ? 2 : 1;
        lines.push_back({all.sliced(start, end - start), all.sliced(end, next - end)});
        start = next;
    }
    return lines;
}

// Every section and key name the file might hold, found roughly: whatever is taken for one that
// is none must read the same before and after too.
std::vector<ProfileKey> possibleKeys(const QByteArray &text)
{
    std::vector<QByteArray> sections{optionsSection, highScoresSection};
    std::vector<QByteArray> keys;
    bool first = true;
    for (const TextLine &line : linesOf(text)) {
        QByteArrayView t = line.text;
        if (first && t.startsWith("\xEF\xBB\xBF"))
            t = t.sliced(3);
        first = false;
        t = trimmed(t);
        const qsizetype close = t.indexOf(']');
        if (t.startsWith('[') && close > 0) {
            if (sections.size() < 16)
                sections.push_back(trimmed(t.sliced(1, close - 1)).toByteArray());
        } else if (const qsizetype equals = t.indexOf('='); equals >= 0) {
            if (keys.size() < 64)
                keys.push_back(trimmed(t.first(equals)).toByteArray());
        }
    }
    std::vector<ProfileKey> pairs;
    for (const QByteArray &section : sections) {
        for (const QByteArray &key : keys) {
            if (!isOurs(section, key))
                pairs.push_back({section, key});
        }
    }
    return pairs;
}

// A line the saves may add: one of our keys with its value, one of our section headers, a
// blank line before a new section.
bool isAddedLine(const TextLine &line)
{
    if (line.lineBreak.isEmpty())
        return false;
    if (line.text.isEmpty() || line.text == "[" + optionsSection + "]"
        || line.text == "[" + highScoresSection + "]")
        return true;
    const qsizetype equals = line.text.indexOf('=');
    if (equals < 0)
        return false;
    for (const QByteArray &key : ourKeys()) {
        if (line.text.first(equals) == key)
            return true;
    }
    return false;
}

// The file's last line may get the line break it lacked, or the LF of a CR LF cut short, when
// lines are added after it.
bool breakMayBeCompleted(const TextLine &before, const TextLine &after, bool last)
{
    return last && !after.lineBreak.isEmpty()
           && (before.lineBreak.isEmpty()
               || (before.lineBreak == "\r" && after.lineBreak == "\r\n"));
}

// One of our keys' lines with only its value changed.
bool onlyValueChanged(const TextLine &before, const TextLine &after, bool last)
{
    const qsizetype equals = before.text.indexOf('=');
    if (equals < 0 || !isOurKey(trimmed(before.text.first(equals))))
        return false;
    if (!after.text.startsWith(before.text.first(equals + 1)))
        return false;
    return after.lineBreak == before.lineBreak || breakMayBeCompleted(before, after, last);
}

void checkOtherBytesKept(const QByteArray &before, const QByteArray &after)
{
    const std::vector<TextLine> old = linesOf(before);
    const std::vector<TextLine> now = linesOf(after);
    size_t i = 0;
    for (const TextLine &line : now) {
        if (i < old.size()) {
            const bool last = i + 1 == old.size();
            const TextLine &was = old[i];
            const bool sameText = line.text == was.text;
            if ((sameText && line.lineBreak == was.lineBreak)
                || (sameText && breakMayBeCompleted(was, line, last))
                || onlyValueChanged(was, line, last)) {
                ++i;
                continue;
            }
        }
        check(isAddedLine(line), "a line of the file changed, or a foreign line was added",
              line.text.toByteArray().toPercentEncoding());
    }
    if (i != old.size())
        fault("lines of the file went missing", old[i].text.toByteArray().toPercentEncoding());
}

QString nameFrom(const uint8_t *bytes, int length)
{
    QString name;
    for (int i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        if (b < 0x80)
            name += QChar(0x20 + b % 95);
        else if (b < 0xf0)
            name += QChar(0xa0 + (b - 0x80));
        else
            name += QString::fromUcs4(std::u32string(1, U'\U0001F600' + (b - 0xf0)).c_str());
    }
    return name;
}

QByteArray tableText(const HighScoreTable &table)
{
    QByteArray text;
    for (int i = 0; i < HighScoreCount; ++i)
        text += table.displayName(i).toUtf8() + ':' + table.displayScore(i).toUtf8() + ' ';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < HeaderSize)
        return 0;
    const Sound sound = (bytes[0] & 1) != 0 ? Sound::On : Sound::Off;
    const bool aniBorders = (bytes[1] & 1) != 0;
    const int nameLength = std::min(bytes[1] >> 4, MaxNameLength);
    const qint16 score = qint16(1 + (bytes[2] | (bytes[3] << 8)) % 32767);
    const QString name = nameFrom(bytes + 4, nameLength);
    const QByteArray original(reinterpret_cast<const char *>(bytes + HeaderSize),
                              qsizetype(size - HeaderSize));

    const QTemporaryDir &dir = workFolder();
    const QString path = dir.filePath(QStringLiteral("TONNIX.INI"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(original) != original.size())
            fault("the input could not be written");
    }

    // The text as the game reads it: a UTF-16 file decoded, other files byte for byte. A file in
    // an encoding the game cannot read is left as it is: every save says why and writes nothing.
    const std::optional<ProfileFile> before = ProfileFile::fromFileBytes(original);
    if (!before) {
        HighScoreTable table;
        check(!saveOptions(path, {aniBorders, sound}).ok(),
              "the options were saved over a file the game cannot read");
        check(!saveNewHighScore(path, table, {0, score}, name).ok(),
              "a high score was saved over a file the game cannot read");
        QFile file(path);
        check(file.open(QIODevice::ReadOnly) && file.readAll() == original,
              "a file the game cannot read was changed");
        return 0;
    }

    HighScoreTable loaded;
    loadSettings(path, loaded);

    // The game closes: its options.
    const FileResult optionsSaved = saveOptions(path, {aniBorders, sound});
    check(optionsSaved.ok(), "saving the options failed", optionsSaved.reason().toUtf8());
    HighScoreTable afterOptions;
    const StoredOptions options = loadSettings(path, afterOptions);
    check(options.sound == sound, "the sound setting did not read back as saved");
    check(options.animatedBorders == aniBorders, "the borders did not read back as saved");
    check(afterOptions == loaded, "saving the options changed the table",
          tableText(loaded) + "\n  " + tableText(afterOptions));

    // A high score is entered; where it makes no place, the table stays as it is.
    HighScoreTable table = afterOptions;
    const PendingHighScore entry{table.findSlot(score), score};
    HighScoreTable expected = afterOptions;
    expected.insert(entry.slot, score, name);
    const FileResult scoreSaved = saveNewHighScore(path, table, entry, name);
    check(scoreSaved.ok(), "saving the high score failed", scoreSaved.reason().toUtf8());
    check(table == expected, "the table after the save is not the one expected",
          tableText(expected) + "\n  " + tableText(table));
    HighScoreTable reloaded;
    const StoredOptions optionsAgain = loadSettings(path, reloaded);
    check(tableText(reloaded) == tableText(expected), "the table did not read back as saved",
          tableText(expected) + "\n  " + tableText(reloaded));
    check(optionsAgain == options, "saving the high score changed the options");

    // Everything else as it was.
    const std::optional<ProfileFile> saved = ProfileFile::read(path);
    check(saved.has_value(), "the saved file cannot be read");
    const std::vector<ProfileKey> others = possibleKeys(before->text());
    const auto valuesBefore = before->values(others);
    const auto valuesAfter = saved->values(others);
    for (size_t i = 0; i < others.size(); ++i) {
        check(valuesBefore[i] == valuesAfter[i], "another key's value changed",
              others[i].section + '/' + others[i].key);
    }
    checkOtherBytesKept(before->text(), saved->text());

    check(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
              == QStringList{QStringLiteral("TONNIX.INI")},
          "files left beside the settings file");
    return 0;
}
