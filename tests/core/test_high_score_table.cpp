/*
 * Checks HighScoreTable, ten entries of a qint16 score and a nine-character name field. The tests
 * cover where a new score goes, how inserting shifts the table, how names are stored and shown,
 * and that loaded entries are kept as given. Tables are built through testing::tableOf and read
 * back through scoresOf and namesOf. Expected names are therefore compared as stored fields made
 * by toNameField, not as typed.
 */
#include "core/scores/HighScoreTable.h"
#include "support/TableContents.h"

#include <QList>
#include <QStringList>
#include <QTest>

using namespace tonnix;
using namespace tonnix::testing;

namespace {

// A table with the given scores and the names "n0", "n1", ... in their fields.
HighScoreTable tableOf(const QList<int> &scores)
{
    // The names n0 to n9 mark each entry, so an insert's shift shows in the names as well as the
    // scores.
    QStringList names;
    for (int i = 0; i < HighScoreCount; ++i)
        names << QStringLiteral("n%1").arg(i);
    return testing::tableOf(names, scores);
}

// Turns expected names into stored nine-character fields, the form namesOf returns.
QStringList fieldsOf(const QStringList &names)
{
    QStringList fields;
    for (const QString &name : names)
        fields << HighScoreTable::toNameField(name);
    return fields;
}

const QList<int> zeros(10, 0);
// Two entries share 15 so ties can be checked; 2 is the last and lowest entry.
const QList<int> withTies{20, 15, 15, 10, 8, 6, 5, 4, 3, 2};

} // namespace

class TestHighScoreTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aNewTableHoldsTenEmptyEntries();
    void aScoreGoesAboveTheFirstEntryItEqualsOrBeats_data();
    void aScoreGoesAboveTheFirstEntryItEqualsOrBeats();
    void aScoreThatMakesTheTableWaitsForANameAtItsPlace_data();
    void aScoreThatMakesTheTableWaitsForANameAtItsPlace();
    void insertingMovesTheEntriesBelowDownAndDropsTheLast_data();
    void insertingMovesTheEntriesBelowDownAndDropsTheLast();
    void aNameIsStoredWithoutTrailingBlanksInANineCharacterField_data();
    void aNameIsStoredWithoutTrailingBlanksInANineCharacterField();
    void anEntryWithScoreZeroShowsBlankAndOthersShowTrimmed_data();
    void anEntryWithScoreZeroShowsBlankAndOthersShowTrimmed();
    void entriesReadFromAFileAreStoredAsTheyStand();
};

void TestHighScoreTable::aNewTableHoldsTenEmptyEntries()
{
    const HighScoreTable table;
    QCOMPARE(scoresOf(table), zeros);
    // An empty entry holds score 0 and a name field of nine blanks.
    QCOMPARE(namesOf(table), QStringList(10, QString(9, ' ')));
}

void TestHighScoreTable::aScoreGoesAboveTheFirstEntryItEqualsOrBeats_data()
{
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("slot");

    QTest::newRow("empty table, any score is best") << zeros << 3 << 0;
    // The slot is the first entry the score equals or beats. 15 is below 20 but equals the 15 at
    // index 1, so it goes above both 15s.
    QTest::newRow("tie goes above both equal entries") << withTies << 15 << 1;
    QTest::newRow("best score") << withTies << 100 << 0;
    // 9 first beats the 8 at index 4.
    QTest::newRow("between entries") << withTies << 9 << 4;
    QTest::newRow("equal to the last entry") << withTies << 2 << 9;
    // A score below every entry of a full table gets NoSlot.
    QTest::newRow("below a full table") << withTies << 1 << int(NoSlot);
    QTest::newRow("partly filled table, first empty entry")
        << QList<int>{5, 3, 0, 0, 0, 0, 0, 0, 0, 0} << 1 << 2;
    // 32767, the largest qint16, ties with a table full of 32767 and goes to slot 0.
    QTest::newRow("largest score") << QList<int>(10, 32767) << 32767 << 0;
}

void TestHighScoreTable::aScoreGoesAboveTheFirstEntryItEqualsOrBeats()
{
    QFETCH(QList<int>, scores);
    QFETCH(int, score);
    QFETCH(int, slot);
    QCOMPARE(int(tableOf(scores).findSlot(qint16(score))), slot);
}

void TestHighScoreTable::aScoreThatMakesTheTableWaitsForANameAtItsPlace_data()
{
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("entered");
    QTest::addColumn<int>("slot");

    QTest::newRow("empty table") << zeros << 1 << true << 0;
    QTest::newRow("tie") << withTies << 15 << true << 1;
    QTest::newRow("equal to the last entry") << withTies << 2 << true << 9;
    // No place means no pending entry, and the slot column is then unused.
    QTest::newRow("below a full table") << withTies << 1 << false << 0;
}

void TestHighScoreTable::aScoreThatMakesTheTableWaitsForANameAtItsPlace()
{
    QFETCH(QList<int>, scores);
    QFETCH(int, score);
    QFETCH(bool, entered);
    QFETCH(int, slot);

    // A pending entry pairs the slot found for the score with the score itself.
    const std::optional<PendingHighScore> entry = tableOf(scores).pendingEntryFor(qint16(score));
    QCOMPARE(entry.has_value(), entered);
    if (entered)
        QCOMPARE(*entry, (PendingHighScore{qint16(slot), qint16(score)}));
}

void TestHighScoreTable::insertingMovesTheEntriesBelowDownAndDropsTheLast_data()
{
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("score");
    QTest::addColumn<QList<int>>("expectedScores");
    QTest::addColumn<QStringList>("expectedNames");

    QTest::newRow("first score in an empty table")
        << zeros << 0 << 3 << QList<int>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0}
        << QStringList{"New", "n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8"};
    // Inserting at slot 1 moves n1 to n8 down one place and drops n9 with its score of 2.
    QTest::newRow("above two equal scores")
        << withTies << 1 << 15 << QList<int>{20, 15, 15, 15, 10, 8, 6, 5, 4, 3}
        << QStringList{"n0", "New", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8"};
    // At slot 9 only the last entry is overwritten.
    QTest::newRow("equal to the last entry replaces it")
        << withTies << 9 << 2 << QList<int>{20, 15, 15, 10, 8, 6, 5, 4, 3, 2}
        << QStringList{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "New"};
    // NoSlot leaves scores and names untouched.
    QTest::newRow("a slot outside the table changes nothing")
        << withTies << int(NoSlot) << 50 << withTies
        << QStringList{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"};
}

void TestHighScoreTable::insertingMovesTheEntriesBelowDownAndDropsTheLast()
{
    QFETCH(QList<int>, scores);
    QFETCH(int, slot);
    QFETCH(int, score);
    QFETCH(QList<int>, expectedScores);
    QFETCH(QStringList, expectedNames);

    HighScoreTable table = tableOf(scores);
    table.insert(qint16(slot), qint16(score), QStringLiteral("New"));
    QCOMPARE(scoresOf(table), expectedScores);
    QCOMPARE(namesOf(table), fieldsOf(expectedNames));
}

void TestHighScoreTable::aNameIsStoredWithoutTrailingBlanksInANineCharacterField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");

    QTest::newRow("short") << "Bob"
                           << "Bob      ";
    // Trailing blanks are dropped before padding, so this gives the same field as "Bob". Leading
    // blanks are kept.
    QTest::newRow("trailing blanks") << "Bob      "
                                     << "Bob      ";
    QTest::newRow("leading blanks stay") << "  Bob"
                                         << "  Bob    ";
    QTest::newRow("eight characters") << "Abcdefgh"
                                      << "Abcdefgh ";
    // At most eight characters are kept, so the ninth place is always a blank.
    QTest::newRow("longer names are cut to eight") << "Abcdefghij"
                                                   << "Abcdefgh ";
    QTest::newRow("blanks only are an empty name") << "      "
                                                   << "         ";
    QTest::newRow("empty") << ""
                           << "         ";
    QTest::newRow("accented letters count once")
        << QString::fromUtf8("Zoë Ängström") << QString::fromUtf8("Zoë Ängs ");
    // Length counts characters, not UTF-16 units. Eight emoji take 16 units, yet all eight are
    // kept and no surrogate pair is split.
    QTest::newRow("characters outside the BMP are not split")
        << QString::fromUtf8("😀😀😀😀😀😀😀😀😀") << QString::fromUtf8("😀😀😀😀😀😀😀😀 ");
}

void TestHighScoreTable::aNameIsStoredWithoutTrailingBlanksInANineCharacterField()
{
    QFETCH(QString, name);
    QFETCH(QString, field);

    HighScoreTable table;
    table.insert(0, 5, name);
    QCOMPARE(table.nameField(0), field);
}

void TestHighScoreTable::anEntryWithScoreZeroShowsBlankAndOthersShowTrimmed_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownScore");

    // A score of zero hides both name and score, whatever the field holds.
    QTest::newRow("named entry with score zero") << "Ghost    " << 0 << ""
                                                 << "";
    QTest::newRow("plain entry") << "Bob      " << 15 << "Bob"
                                 << "15";
    // Shown names are trimmed on both sides, though the stored field keeps leading blanks.
    QTest::newRow("blanks on both sides") << "  Bob    " << 7 << "Bob"
                                          << "7";
    // A negative score is shown with its sign, not hidden like zero.
    QTest::newRow("negative score read from a file") << "Neg      " << -3 << "Neg"
                                                     << "-3";
}

void TestHighScoreTable::anEntryWithScoreZeroShowsBlankAndOthersShowTrimmed()
{
    QFETCH(QString, field);
    QFETCH(int, score);
    QFETCH(QString, shownName);
    QFETCH(QString, shownScore);

    HighScoreTable table;
    // setEntry stores the field as given. Trimming and blanking happen only when it is shown.
    table.setEntry(4, field, qint16(score));
    QCOMPARE(table.displayName(4), shownName);
    QCOMPARE(table.displayScore(4), shownScore);
}

void TestHighScoreTable::entriesReadFromAFileAreStoredAsTheyStand()
{
    // Whatever order and whatever names a file holds, loading does not sort or trim them.
    const HighScoreTable table =
        testing::tableOf({"Low", "  Lead", "Ghost", "Abcdefghij"}, {3, 9, 0, -4});
    // Scores stay in the given order, 0 and -4 included, and the six entries not listed keep score
    // 0.
    QCOMPARE(scoresOf(table), (QList<int>{3, 9, 0, -4, 0, 0, 0, 0, 0, 0}));
    // Fields are still cut to eight characters and padded to nine, but leading blanks remain.
    QCOMPARE(namesOf(table).mid(0, 4),
             (QStringList{"Low      ", "  Lead   ", "Ghost    ", "Abcdefgh "}));
}

QTEST_GUILESS_MAIN(TestHighScoreTable)
#include "test_high_score_table.moc"
