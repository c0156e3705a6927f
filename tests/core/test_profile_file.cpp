/*
 * Tests the reader and writer of INI-style profile files. Lookups find a key in the first section
 * of its name, with ASCII case folding and trimming. Integers are parsed and formatted as 16-bit
 * numbers. Edits made in memory change only values and add only missing lines, keeping every other
 * byte and the file's line-end style. File-level read and write detect the encoding from a
 * byte-order mark, refuse what cannot be read whole, and clean up stale temporary saves. Helpers
 * build megabyte inputs in one buffer each so the size-limit tests stay fast.
 */
#include "core/scores/ProfileFile.h"
#include "support/AsOtherUser.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/time.h>

using namespace tonnix;
using namespace tonnix::testing;

using Entries = std::vector<ProfileEntry>;
// Registers the entry vector so it can be a QTest data column.
Q_DECLARE_METATYPE(Entries)

namespace {

// The large files are made in one buffer each, with room kept for what follows them.

// A cheap generator: a megabyte of noise.
QByteArray randomBytes(qsizetype size, quint64 seed, qsizetype room = 0)
{
    QByteArray bytes;
    // Reserving size plus room lets the caller append the tail later without the buffer being
    // reallocated and copied.
    bytes.reserve(size + room);
    bytes.resize(size);
    quint64 x = seed;
    for (char &c : bytes) {
        // One xorshift step per byte, shifting by 13, 7 and 17. The top 8 bits of each new state
        // become the byte, so a fixed seed gives the same noise on every run.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = char(x >> 56);
    }
    return bytes;
}

// `prefix`, then `piece` over and over to `size` bytes in all.
QByteArray repeatedTo(qsizetype size, QByteArrayView prefix, QByteArrayView piece, qsizetype room)
{
    QByteArray bytes;
    bytes.reserve(size + room);
    bytes.resize(size);
    char *data = bytes.data();
    // The prefix is copied as it is, so it must be no longer than size.
    std::copy_n(prefix.data(), prefix.size(), data);
    qsizetype filled = prefix.size();
    // The piece once, then what is there already, doubled each time.
    const qsizetype first = std::min(piece.size(), size - filled);
    std::copy_n(piece.data(), first, data + filled);
    // Each pass copies the first n filled bytes onto the end, with n never more than what is done,
    // so source and target never overlap. Example, size 20, no prefix, piece "abc": first is 3;
    // done goes 3, 6, 12, then min(12, 8) adds 8 to reach 20, giving "abc" repeated and cut after
    // "ab".
    for (qsizetype done = first; filled + done < size;) {
        const qsizetype n = std::min(done, size - filled - done);
        std::copy_n(data + filled, n, data + filled + done);
        done += n;
    }
    return bytes;
}

// `text` in UTF-16 of the given byte order, with its byte-order mark; every code unit as it is,
// a surrogate without its partner too.
QByteArray utf16(const QString &text, bool bigEndian)
{
    // The byte-order mark comes first, in the chosen order, so the reader can tell the encoding
    // from it.
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        // Iterating a QString yields UTF-16 code units, not code points. Each unit is split into
        // high and low bytes, so a lone surrogate is written out unchanged.
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

} // namespace

class TestProfileFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aKeyReadsAsTheTrimmedValueOfItsFirstLineInTheFirstSectionOfItsName_data();
    void aKeyReadsAsTheTrimmedValueOfItsFirstLineInTheFirstSectionOfItsName();
    void integersReadLikeThePrivateProfileFacility_data();
    void integersReadLikeThePrivateProfileFacility();
    void numbersAreWrittenWithALeadingBlankWhenNotNegative_data();
    void numbersAreWrittenWithALeadingBlankWhenNotNegative();
    void everySixteenBitNumberReadsBackAsWritten();
    void writingChangesOnlyTheValuesAndAddsOnlyTheMissingLines_data();
    void writingChangesOnlyTheValuesAndAddsOnlyTheMissingLines();
    void aFileThatIsNotThereReadsAsAnEmptyProfile();
    void aFileWithMoreTextThanItsSizeWhenFoundIsReadWhole();
    void somethingThatCannotBeReadWholeIsNotAProfile_data();
    void somethingThatCannotBeReadWholeIsNotAProfile();
    void aWriteReplacesTheFileAndLeavesNoTemporaryFileBehind();
    void utf16FilesAreReadAndWrittenInTheirOwnEncoding_data();
    void utf16FilesAreReadAndWrittenInTheirOwnEncoding();
    void aFileInAnEncodingTheGameCannotReadIsLeftAlone_data();
    void aFileInAnEncodingTheGameCannotReadIsLeftAlone();
    void aNewFileLeftByAKilledSaveIsRemovedByTheNextSave();
    void filesUpToTheSizeLimitAreReadAndRewrittenWhole_data();
    void filesUpToTheSizeLimitAreReadAndRewrittenWhole();
};

void TestProfileFile::aKeyReadsAsTheTrimmedValueOfItsFirstLineInTheFirstSectionOfItsName_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("plain") << QByteArray("[Options]\nSound= 11\n") << QByteArray("Options")
                           << QByteArray("Sound") << true << QByteArray("11");
    QTest::newRow("CRLF") << QByteArray("[Options]\r\nSound= 11\r\nAniBorders=-1\r\n")
                          << QByteArray("Options") << QByteArray("AniBorders") << true
                          << QByteArray("-1");
    QTest::newRow("letter case of names")
        << QByteArray("[oPTIONS]\nsOUND=7\n") << QByteArray("Options") << QByteArray("Sound")
        << true << QByteArray("7");
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ Options ]  \n  Sound  =   7   \n") << QByteArray("Options")
        << QByteArray("Sound") << true << QByteArray("7");
    QTest::newRow("tabs around names and value")
        << QByteArray("[Options]\n\tSound\t=\t7\t\n") << QByteArray("Options")
        << QByteArray("Sound") << true << QByteArray("7");
    QTest::newRow("inner blanks and equals signs belong to the value")
        << QByteArray("[HighScores]\nName0=Bo b=x  \n") << QByteArray("HighScores")
        << QByteArray("Name0") << true << QByteArray("Bo b=x");
    QTest::newRow("empty value") << QByteArray("[Options]\nSound=\n") << QByteArray("Options")
                                 << QByteArray("Sound") << true << QByteArray();
    QTest::newRow("key without equals sign")
        << QByteArray("[Options]\nSound\n") << QByteArray("Options") << QByteArray("Sound") << false
        << QByteArray();
    // "[HighScores" has no closing bracket, so it opens no section and Sound=3 still belongs to
    // Options.
    QTest::newRow("header without bracket does not open a section")
        << QByteArray("[Options]\nA=1\n[HighScores\nSound=3\n") << QByteArray("Options")
        << QByteArray("Sound") << true << QByteArray("3");
    QTest::newRow("header without bracket is no section of its name")
        << QByteArray("[Options]\nA=1\n[HighScores\nSound=3\n") << QByteArray("HighScores")
        << QByteArray("Sound") << false << QByteArray();
    QTest::newRow("duplicate key: the first wins")
        << QByteArray("[Options]\nSound=1\nsound=2\n") << QByteArray("Options")
        << QByteArray("Sound") << true << QByteArray("1");
    // Section names match case-insensitively, but only the first match is searched; the later
    // [options] with Sound is never looked at.
    QTest::newRow("duplicate section: only the first is searched")
        << QByteArray("[Options]\nA=1\n[options]\nSound=2\n") << QByteArray("Options")
        << QByteArray("Sound") << false << QByteArray();
    QTest::newRow("key before any section")
        << QByteArray("Sound=1\n[Options]\n") << QByteArray("Options") << QByteArray("Sound")
        << false << QByteArray();
    QTest::newRow("comment") << QByteArray("[Options]\n; Sound=1\n") << QByteArray("Options")
                             << QByteArray("Sound") << false << QByteArray();
    QTest::newRow("similar section name")
        << QByteArray("[Options2]\nSound=1\n") << QByteArray("Options") << QByteArray("Sound")
        << false << QByteArray();
    QTest::newRow("text after the bracket")
        << QByteArray("[Options] old\nSound=4\n") << QByteArray("Options") << QByteArray("Sound")
        << true << QByteArray("4");
    QTest::newRow("no final line break")
        << QByteArray("[Options]\nSound=5") << QByteArray("Options") << QByteArray("Sound") << true
        << QByteArray("5");
    QTest::newRow("lone CR at the end")
        << QByteArray("[Options]\r\nSound=5\r") << QByteArray("Options") << QByteArray("Sound")
        << true << QByteArray("5");
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF[Options]\nSound=5\n") << QByteArray("Options")
        << QByteArray("Sound") << true << QByteArray("5");
    // The two keys differ only in non-ASCII bytes, which are compared as they are, so the lookup
    // fails.
    QTest::newRow("only ASCII letters fold")
        << QByteArray("[Options]\nN\xC3\xA4me=1\n") << QByteArray("Options")
        << QByteArray("N\xC3\x84me") << false << QByteArray();
    QTest::newRow("empty file") << QByteArray() << QByteArray("Options") << QByteArray("Sound")
                                << false << QByteArray();
    QTest::newRow("old Mac line ends")
        << QByteArray("[Options]\rSound= 11\rAniBorders=-1\r") << QByteArray("Options")
        << QByteArray("AniBorders") << true << QByteArray("-1");
    QTest::newRow("a lone CR ends a key line")
        << QByteArray("[Options]\rSound=5\rX=1") << QByteArray("Options") << QByteArray("Sound")
        << true << QByteArray("5");
    QTest::newRow("a lone CR ends a section line")
        << QByteArray("[Options]\rSound=3\n") << QByteArray("Options") << QByteArray("Sound")
        << true << QByteArray("3");
    // The lone CR ends the line, so "Sound" stands without an equals sign and "= 4" starts a line
    // of its own.
    QTest::newRow("a lone CR splits the key from its equals sign")
        << QByteArray("[Options]\nSound\r= 4\n") << QByteArray("Options") << QByteArray("Sound")
        << false << QByteArray();
    // The first CR ends one line, and the CR LF after it ends an empty line, so Sound=2 is still
    // read.
    QTest::newRow("CR CR LF is a lone CR and then a CR LF")
        << QByteArray("[Options]\r\r\nSound=2\r\r\n") << QByteArray("Options")
        << QByteArray("Sound") << true << QByteArray("2");
    // The length is given because the literal holds NUL bytes. 24 counts its 23 characters plus
    // the terminating NUL, so the text also ends in a NUL byte.
    QTest::newRow("NUL bytes") << QByteArray("[Options]\n\0\0=\0\nSound=6\n", 24)
                               << QByteArray("Options") << QByteArray("Sound") << true
                               << QByteArray("6");
}

void TestProfileFile::aKeyReadsAsTheTrimmedValueOfItsFirstLineInTheFirstSectionOfItsName()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);

    // A missing key gives nullopt, which keeps it apart from a key whose value is empty.
    const std::optional<QByteArray> read = ProfileFile(text).value(section, key);
    QCOMPARE(read.has_value(), found);
    if (found)
        QCOMPARE(*read, value);
}

void TestProfileFile::integersReadLikeThePrivateProfileFacility_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    // The default of 99 shows where a value is out of range.
    QTest::newRow("plain") << QByteArray("11") << 11;
    QTest::newRow("blanks") << QByteArray(" 15 ") << 15;
    QTest::newRow("negative") << QByteArray("-1") << -1;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("letters end the number") << QByteArray("12abc") << 12;
    // Parsing takes an optional sign and the digits after it, and stops at the first byte that is
    // not a digit.
    QTest::newRow("a blank ends the number") << QByteArray("1 2") << 1;
    QTest::newRow("a point ends the number") << QByteArray("5.9") << 5;
    // "0x10" reads its 0 and stops at the x, so no base prefix is recognised.
    QTest::newRow("no hexadecimal") << QByteArray("0x10") << 0;
    QTest::newRow("no digits") << QByteArray("abc") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("sign alone") << QByteArray("-") << 0;
    // A blank between the sign and the digits leaves no digits, which gives 0, not the default.
    QTest::newRow("blank after the sign") << QByteArray("- 5") << 0;
    QTest::newRow("largest") << QByteArray("32767") << 32767;
    QTest::newRow("smallest") << QByteArray("-32768") << -32768;
    // A value outside the 16-bit range yields the default, neither wrapped nor clamped.
    QTest::newRow("one too large") << QByteArray("32768") << 99;
    QTest::newRow("one too small") << QByteArray("-32769") << 99;
    QTest::newRow("many digits") << QByteArray(1000, '9') << 99;
    // Overflow is judged by value, not by how many digits there are: a thousand zeros and then 42
    // read as 42.
    QTest::newRow("many zeros") << QByteArray(1000, '0') + "42" << 42;
}

void TestProfileFile::integersReadLikeThePrivateProfileFacility()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    // The default comes back only on overflow; input without digits reads as 0.
    QCOMPARE(int(parseProfileInt(value, 99)), expected);
}

void TestProfileFile::numbersAreWrittenWithALeadingBlankWhenNotNegative_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("sound off") << 11 << QByteArray(" 11");
    QTest::newRow("zero") << 0 << QByteArray(" 0");
    QTest::newRow("flag on") << -1 << QByteArray("-1");
    QTest::newRow("largest") << 32767 << QByteArray(" 32767");
    QTest::newRow("smallest") << -32768 << QByteArray("-32768");
}

void TestProfileFile::numbersAreWrittenWithALeadingBlankWhenNotNegative()
{
    QFETCH(int, value);
    QFETCH(QByteArray, text);
    QCOMPARE(formatProfileInt(qint16(value)), text);
}

void TestProfileFile::everySixteenBitNumberReadsBackAsWritten()
{
    for (int v = -32768; v <= 32767; ++v) {
        // The default is 1 when v is 0 and 0 otherwise, so it never equals v, and a parse that
        // fell back to it cannot pass. All 65536 values are checked.
        const qint16 read = parseProfileInt(formatProfileInt(qint16(v)), qint16(v == 0 ? 1 : 0));
        if (read != v)
            QFAIL(qPrintable(QStringLiteral("%1 read back as %2").arg(v).arg(read)));
    }
}

void TestProfileFile::writingChangesOnlyTheValuesAndAddsOnlyTheMissingLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QByteArray>("after");

    // The values already carry the leading blank that formatProfileInt gives to numbers that are
    // not negative.
    const Entries options{{"Options", "Sound", " 10"}, {"Options", "AniBorders", "-1"}};
    const Entries soundOff{{"Options", "Sound", " 11"}};

    QTest::newRow("new file") << QByteArray() << options
                              << QByteArray("[Options]\nSound= 10\nAniBorders=-1\n");
    // Only the text after the equals sign is replaced; the section's case and the padding and case
    // of the key stay, and the old trailing blank goes.
    QTest::newRow("value replaced, the text before it kept")
        << QByteArray("[options]\r\n  SOUND = 10 \r\n") << soundOff
        << QByteArray("[options]\r\n  SOUND = 11\r\n");
    QTest::newRow("CRLF file gets CRLF lines")
        << QByteArray("[Options]\r\nSound= 10\r\n") << options
        << QByteArray("[Options]\r\nSound= 10\r\nAniBorders=-1\r\n");
    // A new key goes right after the section's last key line, ahead of the blank lines and
    // comments that come before the next section.
    QTest::newRow("new key after the last key, before blank lines and comments")
        << QByteArray("[Options]\nA=1\n\n; note\n[Other]\nB=2\n") << soundOff
        << QByteArray("[Options]\nA=1\nSound= 11\n\n; note\n[Other]\nB=2\n");
    QTest::newRow("new key in a section without keys")
        << QByteArray("[Options]\n\n[Other]\n") << soundOff
        << QByteArray("[Options]\nSound= 11\n\n[Other]\n");
    // A missing section is appended at the end, separated by one blank line.
    QTest::newRow("missing section appended after a blank line")
        << QByteArray("; mine\n[Other]\nB=2\n") << soundOff
        << QByteArray("; mine\n[Other]\nB=2\n\n[Options]\nSound= 11\n");
    // When the file already ends in a blank line, no second one is added.
    QTest::newRow("no second blank line before an appended section")
        << QByteArray("[Other]\nB=2\n\n") << soundOff
        << QByteArray("[Other]\nB=2\n\n[Options]\nSound= 11\n");
    // A last line without a line end first gets one in the file's own style, CR LF here, before
    // anything is appended.
    QTest::newRow("appended after a last line without line break")
        << QByteArray("[Other]\r\nB=2") << soundOff
        << QByteArray("[Other]\r\nB=2\r\n\r\n[Options]\r\nSound= 11\r\n");
    QTest::newRow("key added after a last line without line break")
        << QByteArray("[Options]\nA=1") << soundOff << QByteArray("[Options]\nA=1\nSound= 11\n");
    QTest::newRow("key added after a last line ending in a lone CR")
        << QByteArray("[Options]\r\nA=1\r") << soundOff
        << QByteArray("[Options]\r\nA=1\r\nSound= 11\r\n");
    QTest::newRow("key added at the end and a section appended")
        << QByteArray("[Options]\nA=1")
        << Entries{{"Options", "Sound", " 10"}, {"HighScores", "Score0", " 1"}}
        << QByteArray("[Options]\nA=1\nSound= 10\n\n[HighScores]\nScore0= 1\n");
    QTest::newRow("value changed on a last line without line break and a section appended")
        << QByteArray("[Options]\nSound=")
        << Entries{{"Options", "Sound", " 10"}, {"HighScores", "Score0", " 1"}}
        << QByteArray("[Options]\nSound= 10\n\n[HighScores]\nScore0= 1\n");
    QTest::newRow("duplicate key: the first changes, the second stays")
        << QByteArray("[Options]\nSound=1\nSound=2\n") << soundOff
        << QByteArray("[Options]\nSound= 11\nSound=2\n");
    QTest::newRow("duplicate section: the first gets the new key")
        << QByteArray("[Options]\nA=1\n[Options]\nB=2\n") << soundOff
        << QByteArray("[Options]\nA=1\nSound= 11\n[Options]\nB=2\n");
    // A line without an equals sign is not the key, so a real Sound line is added after the
    // header, the section having no key lines.
    QTest::newRow("a line without equals sign stays and the key is added")
        << QByteArray("[Options]\nSound\n") << soundOff
        << QByteArray("[Options]\nSound= 11\nSound\n");
    // The broken header opens no section, so a whole new [Options] section is appended.
    QTest::newRow("a header without bracket stays")
        << QByteArray("[Options\nA=1\n") << soundOff
        << QByteArray("[Options\nA=1\n\n[Options]\nSound= 11\n");
    QTest::newRow("padded name") << QByteArray() << Entries{{"HighScores", "Name0", "Bob      "}}
                                 << QByteArray("[HighScores]\nName0=Bob      \n");
    // Each CR and each LF in a value becomes one blank: "a\nb\r\nc" turns into "a b  c".
    QTest::newRow("line breaks in a value become blanks")
        << QByteArray() << Entries{{"HighScores", "Name0", "a\nb\r\nc"}}
        << QByteArray("[HighScores]\nName0=a b  c\n");
    // Names given twice match case-insensitively. The last value wins, and the spelling first
    // given names the new lines.
    QTest::newRow("a key given twice takes its last value")
        << QByteArray() << Entries{{"Options", "Sound", " 10"}, {"options", "SOUND", " 11"}}
        << QByteArray("[Options]\nSound= 11\n");
    QTest::newRow("empty value") << QByteArray("[Options]\nSound=3\n")
                                 << Entries{{"Options", "Sound", ""}}
                                 << QByteArray("[Options]\nSound=\n");
    QTest::newRow("byte-order mark kept")
        << QByteArray("\xEF\xBB\xBF[Options]\nSound=1\n") << soundOff
        << QByteArray("\xEF\xBB\xBF[Options]\nSound= 11\n");
    QTest::newRow("CR file gets CR lines") << QByteArray("[Options]\rSound= 10\r") << options
                                           << QByteArray("[Options]\rSound= 10\rAniBorders=-1\r");
    QTest::newRow("value replaced before a lone CR")
        << QByteArray("[Options]\rSound=1\rA=2\r") << soundOff
        << QByteArray("[Options]\rSound= 11\rA=2\r");
    QTest::newRow("section appended to a CR file without a final line end")
        << QByteArray("[Other]\rB=2") << soundOff
        << QByteArray("[Other]\rB=2\r\r[Options]\rSound= 11\r");
    // A new line ends as the line before it: B=2 ends in CR LF, so the added line does too, and
    // the lone CR after A=1 stays.
    QTest::newRow("key added after a lone CR inside a CRLF file keeps that CR")
        << QByteArray("[Options]\r\nA=1\rB=2\r\n") << soundOff
        << QByteArray("[Options]\r\nA=1\rB=2\r\nSound= 11\r\n");
    QTest::newRow("new lines end as the line before them, so a CR never meets an LF")
        << QByteArray("; note\r[Options]\r\n\n[Other]\n") << soundOff
        << QByteArray("; note\r[Options]\r\nSound= 11\r\n\n[Other]\n");
    QTest::newRow("sections appended in the order given")
        << QByteArray() << Entries{{"Options", "Sound", " 10"}, {"HighScores", "Name0", "x"}}
        << QByteArray("[Options]\nSound= 10\n\n[HighScores]\nName0=x\n");
    QTest::newRow("keys of the later duplicate sections are not touched")
        << QByteArray("[Options]\n[Options]\nSound=1\n") << soundOff
        << QByteArray("[Options]\nSound= 11\n[Options]\nSound=1\n");
}

void TestProfileFile::writingChangesOnlyTheValuesAndAddsOnlyTheMissingLines()
{
    QFETCH(QByteArray, before);
    QFETCH(Entries, entries);
    QFETCH(QByteArray, after);

    // setValues edits the text in memory; text() gives the bytes that a write would store.
    ProfileFile file(before);
    file.setValues(entries);
    QCOMPARE(file.text(), after);
}

void TestProfileFile::aFileThatIsNotThereReadsAsAnEmptyProfile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A missing file counts as an empty profile, so a first save can create it; read fails only
    // for something present that cannot be read whole.
    const std::optional<ProfileFile> file = ProfileFile::read(dir.filePath("TONNIX.INI"));
    QVERIFY(file.has_value());
    QCOMPARE(file->text(), QByteArray());
}

void TestProfileFile::aFileWithMoreTextThanItsSizeWhenFoundIsReadWhole()
{
    // A file may grow between the look at its size and the read; the kernel's files in /proc
    // always do, from a size of nothing.
    const QString path = QStringLiteral("/proc/version");
    const QFileInfo info(path);
    // The case needs a file that reports size 0 but has content, so it is skipped where
    // /proc/version is not like that.
    if (!info.isFile() || info.size() != 0)
        QSKIP("this system has no /proc/version of size 0");
    const std::optional<ProfileFile> file = ProfileFile::read(path);
    QVERIFY(file.has_value());
    QVERIFY(!file->text().isEmpty());
    QCOMPARE(file->text(), readBytes(path));
}

void TestProfileFile::somethingThatCannotBeReadWholeIsNotAProfile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
    QTest::newRow("FIFO, which would block a read") << "fifo";
    QTest::newRow("larger than any settings file") << "huge";
    QTest::newRow("no read permission") << "unreadable";
}

void TestProfileFile::somethingThatCannotBeReadWholeIsNotAProfile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("TONNIX.INI");
    if (kind == "directory") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "fifo") {
        // mkfifo returns 0 on success; mode 0600 lets only the owner read and write.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "huge") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte past the limit is enough for the read to refuse the file by its size alone.
        QVERIFY(file.resize(ProfileFile::MaxFileSize + 1)); // sparse, costs no disk
    } else {
        // Root reads any file: a user whom the permission bits bind plays the case.
        TONNIX_AS_ORDINARY_USER(dir.path(), somethingThatCannotBeReadWholeIsNotAProfile());
        QVERIFY(writeBytes(path, "[Options]\nSound=11\n"));
        // The owner may write but not read the file, so the read must fail.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    QVERIFY(!ProfileFile::read(path).has_value());
}

void TestProfileFile::aWriteReplacesTheFileAndLeavesNoTemporaryFileBehind()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("TONNIX.INI");
    QVERIFY(writeBytes(path, "[Other]\nB=2\n"));

    // writeProfileValues reads, edits and writes in one call. Afterwards the directory lists only
    // the target, so the temporary file used for the save is gone.
    QVERIFY(writeProfileValues(path, {{"Options", "Sound", " 11"}}).ok());
    QCOMPARE(readBytes(path), QByteArray("[Other]\nB=2\n\n[Options]\nSound= 11\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"TONNIX.INI"});
}

void TestProfileFile::utf16FilesAreReadAndWrittenInTheirOwnEncoding_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<QString>("eol");
    QTest::newRow("little-endian, CR LF, as Windows writes it") << false << "\r\n";
    QTest::newRow("big-endian, LF") << true << "\n";
    QTest::newRow("little-endian, old Mac line ends") << false << "\r";
}

void TestProfileFile::utf16FilesAreReadAndWrittenInTheirOwnEncoding()
{
    QFETCH(bool, bigEndian);
    QFETCH(QString, eol);

    QStringList lines{QStringLiteral("; Notizen \u00FC\u00F1\u00EF \U0001F600"),
                      "[Options]",
                      "Sound=11",
                      "[HighScores]",
                      QStringLiteral("Name0=Zo\u00EB \U0001F600"),
                      "Score0= 12",
                      "[Other]",
                      QStringLiteral("Odd=") + QChar(0xD800) + "x" + QChar(0xDC00)};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("TONNIX.INI");
    // The lines are joined by the row's line end, with one more at the end, and encoded with their
    // byte-order mark.
    QVERIFY(writeBytes(path, utf16(lines.join(eol) + eol, bigEndian)));

    std::optional<ProfileFile> file = ProfileFile::read(path);
    QVERIFY(file.has_value());
    // The encoding is taken from the byte-order mark.
    QCOMPARE(file->encoding(), bigEndian ? ProfileEncoding::Utf16BE : ProfileEncoding::Utf16LE);
    QCOMPARE(file->readInt("Options", "Sound", 10), qint16(11));
    // Values come back as UTF-8, whatever the file's encoding.
    QCOMPARE(file->value("HighScores", "Name0").value_or("missing"),
             QStringLiteral("Zo\u00EB \U0001F600").toUtf8());

    // New values are given as UTF-8 and must be stored in the file's own encoding.
    file->setValues({{"Options", "Sound", " 10"},
                     {"Options", "AniBorders", "-1"},
                     {"HighScores", "Name1", QStringLiteral("\u00C9mile   ").toUtf8()}});
    const FileResult written = file->write(path);
    QVERIFY2(written.ok(), qPrintable(written.reason()));

    // Every other line as it was, unit for unit, the new ones in the file's encoding and line
    // ends.
    lines[2] = "Sound= 10";
    // The new AniBorders line goes right after Sound, the last key of Options.
    lines.insert(3, "AniBorders=-1");
    // After the first insert, index 7 is the line after Score0, the last key of HighScores, right
    // before [Other]. The Odd line with its lone surrogates must come back unit for unit.
    lines.insert(7, QStringLiteral("Name1=\u00C9mile   "));
    QCOMPARE(readBytes(path), utf16(lines.join(eol) + eol, bigEndian));
}

void TestProfileFile::aFileInAnEncodingTheGameCannotReadIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // The UTF-32 little-endian mark starts with the same FF FE as UTF-16 little-endian, so only
    // the two zero bytes after it tell them apart. 20 is four bytes for the mark and four for each
    // of the four characters.
    QTest::newRow("UTF-32, little-endian")
        << QByteArray("\xFF\xFE\0\0[\0\0\0O\0\0\0]\0\0\0\n\0\0\0", 20) << "UTF-32";
    QTest::newRow("UTF-32, big-endian")
        << QByteArray("\0\0\xFE\xFF\0\0\0[\0\0\0O\0\0\0]\0\0\0\n", 20) << "UTF-32";
    // One extra byte leaves an odd byte count, which cannot be whole UTF-16 code units.
    QTest::newRow("UTF-16 cut in the middle of a character")
        << utf16("[Options]\r\nSound=11\r\n", false) + 'x' << "UTF-16";
}

void TestProfileFile::aFileInAnEncodingTheGameCannotReadIsLeftAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("TONNIX.INI");
    QVERIFY(writeBytes(path, bytes));

    QString whyNot;
    // The read fails and names the encoding in its reason.
    QVERIFY(!ProfileFile::read(path, &whyNot).has_value());
    QVERIFY2(whyNot.contains(reason), qPrintable(whyNot));
    // The write refuses too, and the file keeps every byte with no temporary file left, so a file
    // the game cannot read is never overwritten.
    const FileResult written = writeProfileValues(path, {{"Options", "Sound", " 11"}});
    QVERIFY(!written.ok());
    QVERIFY2(written.reason().contains(reason), qPrintable(written.reason()));
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"TONNIX.INI"});
}

void TestProfileFile::aNewFileLeftByAKilledSaveIsRemovedByTheNextSave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("TONNIX.INI");
    QVERIFY(writeBytes(path, "[Options]\nSound= 10\n"));
    // make writes a small file and sets both its access and modification times ageSeconds into the
    // past with utimes.
    auto make = [&](const QString &name, qint64 ageSeconds) {
        const QString file = dir.filePath(name);
        if (!writeBytes(file, "[Options]\nSound= 1"))
            return false;
        const struct timeval then[2] = {{::time(nullptr) - ageSeconds, 0},
                                        {::time(nullptr) - ageSeconds, 0}};
        return ::utimes(QFile::encodeName(file).constData(), then) == 0;
    };
    QVERIFY(make("TONNIX.INI.tonnix-save-Ab12Cd", 120));  // a save killed two minutes ago
    QVERIFY(make("TONNIX.INI.tonnix-save-Xy34Zw", 0));    // another copy's save, under way
    QVERIFY(make("TONNIX.INI.tonnix-save-Ab12Cde", 120)); // the player's own files
    QVERIFY(make("TONNIX.INI.tonnix-save-Ab-2Cd", 120));
    QVERIFY(make("TONNIX.INI.backup", 120));
    QVERIFY(make("TONNIX.INI.Ab12Cd", 120));
    QVERIFY(make("OTHER.INI.tonnix-save-Ab12Cd", 120));
    QVERIFY(QDir().mkdir(dir.filePath("TONNIX.INI.tonnix-save-Dir123")));
    // The only name missing from this list is TONNIX.INI.tonnix-save-Ab12Cd. A save name with a
    // seven-character or hyphenated suffix, another base name, a fresh file and a directory all
    // stay.
    const QStringList kept{"OTHER.INI.tonnix-save-Ab12Cd",
                           "TONNIX.INI",
                           "TONNIX.INI.Ab12Cd",
                           "TONNIX.INI.backup",
                           "TONNIX.INI.tonnix-save-Ab-2Cd",
                           "TONNIX.INI.tonnix-save-Ab12Cde",
                           "TONNIX.INI.tonnix-save-Dir123",
                           "TONNIX.INI.tonnix-save-Xy34Zw"};

    QVERIFY(writeProfileValues(path, {{"Options", "Sound", " 11"}}).ok());

    // Sorting by name makes the comparison independent of the order the directory lists.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             kept);
    QCOMPARE(readBytes(path), QByteArray("[Options]\nSound= 11\n"));
}

void TestProfileFile::filesUpToTheSizeLimitAreReadAndRewrittenWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("keys in our own section") << "keys";
    QTest::newRow("random bytes") << "random";
    QTest::newRow("section headers") << "headers";
    QTest::newRow("no line break") << "oneline";
    QTest::newRow("one long foreign line") << "megaline";
    QTest::newRow("old Mac lines") << "crlines";
    QTest::newRow("lines ending in CR and LF by turns") << "alternating";
}

void TestProfileFile::filesUpToTheSizeLimitAreReadAndRewrittenWhole()
{
    QFETCH(QString, kind);
    // As large as a settings file may be, with room for the keys after it.
    constexpr qsizetype size = ProfileFile::MaxFileSize - 4096;
    // Our keys after the bulk, in sections of their own, so they must be found past it.
    const QByteArray tail("\n[HighScores]\nScore0= 42\n[Options]\nSound= 7\n");
    QByteArray text;
    if (kind == "keys") {
        QByteArray block;
        // A block of lines "K0=1", "K1=1" and so on, with CR LF ends, at least 100,000 bytes long.
        for (int i = 0; block.size() < 100 * 1000; ++i)
            block += "K" + QByteArray::number(i) + "=1\r\n";
        const QByteArray header("[Options]\r\n");
        // The header, then as many whole blocks as fit in size, so the bulk is one huge [Options]
        // section. The tail's [Options] is then a second section of that name and is never
        // searched.
        text = repeatedTo(header.size() + size / block.size() * block.size(), header, block,
                          tail.size());
    } else if (kind == "random") {
        // A fixed seed gives the same noise on every run, so a failure can be repeated.
        text = randomBytes(size, 20240601, tail.size());
    } else if (kind == "headers") {
        // [HighScoresX] looks like the section the tail adds but must not match it.
        const QByteArray piece("[Zz]\n[HighScoresX]\n");
        text = repeatedTo(size / piece.size() * piece.size(), {}, piece, tail.size());
    } else if (kind == "oneline") {
        // One line of equals signs with no break at all.
        text = repeatedTo(size, {}, "=", tail.size());
    } else if (kind == "crlines") {
        // 9 is the length of the piece, so the bulk holds only whole pieces.
        text = repeatedTo(size / 9 * 9, {}, "[Zz]\rK=1\r", tail.size());
    } else if (kind == "alternating") {
        text = repeatedTo(size / 9 * 9, {}, "[Zz]\rK=1\n", tail.size());
    } else {
        text = "[Other]\nJunk=" + QByteArray(size - 16, 'x');
    }
    const qsizetype bulkSize = text.size();
    // Only the keys bulk starts with [Options]; in that case the tail's Sound cannot be found.
    const bool bulkIsOurOptions = text.startsWith("[Options]");
    text += tail;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("TONNIX.INI");
    QVERIFY(writeBytes(path, text));

    // A reader that went back over the text for every line would take minutes on these tens of
    // thousands of lines; one pass takes milliseconds. The bound only has to tell the two apart,
    // also in a loaded sanitized build.
    constexpr qint64 boundMs = 60000;
    QElapsedTimer clock;
    clock.start();
    std::optional<ProfileFile> file = ProfileFile::read(path);
    QVERIFY(file.has_value());
    // Both keys are looked up in one call; the results come back in the order asked.
    const auto values = file->values({{"Options", "Sound"}, {"HighScores", "Score0"}});
    file->setValues({{"Options", "Sound", " 11"}, {"HighScores", "Name0", "Bob      "}});
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed < boundMs, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));

    // Score0 is found in every case, since no bulk opens a real HighScores section.
    QCOMPARE(values[1].value_or("missing"), QByteArray("42"));
    if (bulkIsOurOptions)
        QCOMPARE(values[0].value_or("missing"), QByteArray("missing"));
    else
        QCOMPARE(values[0].value_or("missing"), QByteArray("7"));

    // Written back, the bulk is there byte for byte and the new values read back.
    const FileResult written = file->write(path);
    QVERIFY2(written.ok(), qPrintable(written.reason()));
    file.reset();
    const std::optional<ProfileFile> again = ProfileFile::read(path);
    QVERIFY(again.has_value());
    // The written file starts with the bulk byte for byte. In the keys case the new Sound line
    // goes after the bulk's last key, just past the bulk's end.
    QVERIFY(again->text().startsWith(QByteArrayView(text).first(bulkSize)));
    QCOMPARE(again->readInt("Options", "Sound", 10), qint16(11));
    // Values are trimmed on reading, so the padded name reads back as "Bob".
    QCOMPARE(again->value("HighScores", "Name0").value_or("missing"), QByteArray("Bob"));
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "test_profile_file.moc"
