// Random and damaged settings files, generated from a fixed seed so that a failure repeats.

#include "core/scores/ProfileFile.h"

#include <QByteArrayList>
#include <QRandomGenerator>
#include <QTest>

using namespace tonnix;

// Like QVERIFY2, but builds the long message only when the check fails: thousands of rounds.
#define EXPECT(condition, message)                                                                 \
    do {                                                                                           \
        if (!(condition))                                                                          \
            QFAIL(message);                                                                        \
    } while (false)

namespace {

// Every key the game reads, and a few it does not own. No two equal without regard to case.
const std::vector<ProfileKey> &probes()
{
    static const std::vector<ProfileKey> keys = [] {
        std::vector<ProfileKey> k{{"Options", "Sound"},
                                  {"Options", "AniBorders"},
                                  {"Options", "Colour"},
                                  {"Other", "Foo"},
                                  {"Extra", "Sound"}};
        for (int i = 0; i < 10; ++i) {
            k.push_back({"HighScores", "Name" + QByteArray::number(i)});
            k.push_back({"HighScores", "Score" + QByteArray::number(i)});
        }
        return k;
    }();
    return keys;
}

const QByteArrayList fragments{
    "[Options]",
    "[options]",
    "[ OPTIONS ]",
    "  [Options]junk",
    "[HighScores]",
    "[HIGHSCORES]",
    "[Other]",
    "[Extra]",
    "[Options",
    "[]",
    "[HighScores]]",
    "Sound=5",
    "sound = 11 ",
    "SOUND",
    "AniBorders=-1",
    "aniborders= 0",
    "Name3=Bob      ",
    "name0 = x=y",
    "Score3=99999",
    "Score0= 15",
    "=7",
    "Foo=bar",
    "  foo  =  baz  ",
    "Colour=",
    "Sound==3",
    "",
    "   ",
    "\t",
    "; Sound=1",
    ";[Options]",
    "Score1=12abc",
    "Name9=\xFF\xFE",
    "Sound\r= 4",
};

QByteArray randomLine(QRandomGenerator &rng)
{
    if (rng.bounded(6) == 0) {
        QByteArray noise(rng.bounded(40), Qt::Uninitialized);
        for (char &c : noise) {
            c = char(rng.bounded(256));
            if (c == '\n')
                c = '\r';
        }
        return noise;
    }
    return fragments[rng.bounded(int(fragments.size()))];
}

QByteArray randomFile(QRandomGenerator &rng)
{
    QByteArray text;
    if (rng.bounded(10) == 0)
        text += "\xEF\xBB\xBF";
    static const char *const breaks[] = {"\n", "\r\n", "\r"};
    const int style = rng.bounded(4); // LF, CRLF, CR, or mixed
    const int lines = rng.bounded(30);
    for (int i = 0; i < lines; ++i) {
        text += randomLine(rng);
        text += breaks[style < 3 ? style : rng.bounded(3)];
    }
    if (!text.isEmpty() && rng.bounded(4) == 0) // no line break at the end
        text.chop(text.endsWith("\r\n") && rng.bounded(2) ? 2 : 1);
    return text;
}

QByteArray mutated(QByteArray text, QRandomGenerator &rng)
{
    static const char interesting[] = "\n\r[]=; \t\xC3";
    const int changes = 1 + rng.bounded(8);
    for (int n = 0; n < changes; ++n) {
        const qsizetype at = text.isEmpty() ? 0 : rng.bounded(int(text.size()));
        const char byte = rng.bounded(2) ? interesting[rng.bounded(int(sizeof interesting) - 1)]
                                         : char(rng.bounded(256));
        switch (rng.bounded(4)) {
        case 0:
            if (!text.isEmpty())
                text[at] = byte;
            break;
        case 1: text.insert(at, byte); break;
        case 2: text.remove(at, 1 + rng.bounded(4)); break;
        default: text.insert(at, text.mid(at, rng.bounded(20))); break;
        }
    }
    return text;
}

// The file's lines with their line breaks (LF, CR LF or a lone CR), so that every byte of the
// file is in some line.
QByteArrayList linesOf(const QByteArray &text)
{
    QByteArrayList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines << text.mid(start, i + 1 - start);
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QByteArray withoutBreak(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

QByteArray randomCase(QByteArray name, QRandomGenerator &rng)
{
    for (char &c : name) {
        if (rng.bounded(3) == 0)
            c = char(QChar::fromLatin1(c).isUpper() ? QChar::fromLatin1(c).toLower().toLatin1()
                                                    : QChar::fromLatin1(c).toUpper().toLatin1());
    }
    return name;
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.toLower() == b.toLower();
}

} // namespace

class TestProfileProperty : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomFilesReadBackWhatWasWrittenAndKeepEveryOtherLine();
};

void TestProfileProperty::randomFilesReadBackWhatWasWrittenAndKeepEveryOtherLine()
{
    QRandomGenerator rng(19920401);
    constexpr int rounds = 6000;
    for (int round = 0; round < rounds; ++round) {
        QByteArray input = randomFile(rng);
        if (rng.bounded(2))
            input = mutated(input, rng);
        input.replace('~', '-'); // '~' marks the written values below
        const auto where = [&] {
            return QStringLiteral("round %1, file %2")
                .arg(round)
                .arg(QString::fromLatin1(input.toPercentEncoding(" []=;")));
        };

        ProfileFile file(input);
        const auto before = file.values(probes());

        // Write a few keys, spelt in any letter case, with unique values.
        std::vector<ProfileEntry> entries;
        std::vector<size_t> written;
        const int count = 1 + rng.bounded(6);
        for (int n = 0; n < count; ++n) {
            const size_t probe = size_t(rng.bounded(int(probes().size())));
            if (std::find(written.begin(), written.end(), probe) != written.end())
                continue;
            written.push_back(probe);
            QByteArray value = "~v" + QByteArray::number(round) + "_" + QByteArray::number(n) + "~";
            if (rng.bounded(2))
                value = " " + value + "  ";
            entries.push_back({randomCase(probes()[probe].section, rng),
                               randomCase(probes()[probe].key, rng), value});
        }
        file.setValues(entries);
        const QByteArray output = file.text();

        // What was written reads back; what was not reads as before.
        const auto after = file.values(probes());
        for (size_t p = 0; p < probes().size(); ++p) {
            const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto &e) {
                return sameName(e.section, probes()[p].section) && sameName(e.key, probes()[p].key);
            });
            const std::optional<QByteArray> expected =
                entry == entries.end() ? before[p] : std::optional(entry->value.trimmed());
            EXPECT(after[p] == expected, qPrintable(where() + " key " + probes()[p].key + " read "
                                                    + after[p].value_or("nothing")));
        }

        // Each written value stands on exactly one line.
        const QByteArrayList outLines = linesOf(output);
        QByteArrayList valueLines;
        QByteArrayList otherLines;
        for (const QByteArray &line : outLines)
            (line.contains("~v") ? valueLines : otherLines) << line;
        EXPECT(valueLines.size() == qsizetype(entries.size()), qPrintable(where()));

        // Every other line of the input is still there, byte for byte with its line break and
        // in order; only lines of the written keys may be gone (their values changed), and only
        // blank lines and headers of sections that were missing may be new, at the end.
        const QByteArrayList inLines = linesOf(input);
        qsizetype j = 0;
        qsizetype replaced = 0;
        for (qsizetype i = 0; i < inLines.size(); ++i) {
            const QByteArray &line = inLines[i];
            // The last line may gain a line break (or the LF of a CR LF cut short) when lines
            // follow it.
            const bool last = i == inLines.size() - 1;
            if (j < otherLines.size()
                && (otherLines[j] == line
                    || (last && otherLines[j].startsWith(line)
                        && withoutBreak(otherLines[j]) == withoutBreak(line)))) {
                ++j;
                continue;
            }
            const qsizetype equals = line.indexOf('=');
            EXPECT(equals >= 0, qPrintable(where() + " lost line " + line.toPercentEncoding()
                                           + " from " + output.toPercentEncoding(" []=;~")));
            const QByteArray keyPart = line.left(equals + 1);
            EXPECT(std::any_of(valueLines.begin(), valueLines.end(),
                               [&](const QByteArray &v) { return v.startsWith(keyPart); }),
                   qPrintable(where() + " lost line " + line.toPercentEncoding() + " from "
                              + output.toPercentEncoding(" []=;~")));
            ++replaced;
        }
        EXPECT(replaced <= qsizetype(entries.size()), qPrintable(where()));
        for (; j < otherLines.size(); ++j) {
            const QByteArray line = withoutBreak(otherLines[j]);
            const bool newHeader = std::any_of(entries.begin(), entries.end(), [&](const auto &e) {
                return line == '[' + e.section + ']';
            });
            EXPECT(line.trimmed().isEmpty() || newHeader,
                   qPrintable(where() + " unexpected line " + line));
        }

        // Writing the same values again changes nothing.
        ProfileFile again(output);
        again.setValues(entries);
        EXPECT(again.text() == output, qPrintable(where()));
    }
}

QTEST_GUILESS_MAIN(TestProfileProperty)
#include "test_profile_property.moc"
