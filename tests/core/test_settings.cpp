/*
 * Checks how the game's INI-style settings file is read, written, shared and placed: two options,
 * a time per press, and one ten-entry high score table per time. Each test function gets a fresh
 * temporary folder and file path from init(), loads and saves through loadSettings, saveOptions
 * and saveNewHighScore, and compares the bytes on disk or the tables read back. The same
 * executable also plays other copies of the game. main() calls runChildRole first, and a child
 * started with one of two environment variables set either saves scores or holds the lock beside
 * the file, then exits. Some cases give up root's powers or mount small disks in their own mount
 * namespace, which must be entered before a second thread starts.
 */
#include "core/scores/Settings.h"
#include "support/AsOtherUser.h"
#include "support/TableContents.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace tonnix;
using namespace tonnix::testing;

namespace {

// Before a second thread starts: the full-disk cases mount small disks of their own.
const bool ownMounts = (SmallDisk::inOwnMountNamespace = enterOwnMountNamespace());

// Ten name fields of nine blanks each: what an empty table's names read as, eight characters plus
// a padding blank, as the name rows further down show.
const QStringList emptyNames(10, QString(9, ' '));
// Ten zero scores, the scores of an empty table.
const QList<int> zeros(10, 0);

// This program also plays the other copies of the game in the tests of sharing one file: started
// again with one of these variables set, it does that one thing and ends.
const char saverVariable[] = "TONNIX_TEST_SAVE"; // path;name;first score;count[;time per press]
// The lock taken by the holder role is the file's path with ".lock" added, the same name the saves
// of the game use and that several cases look for.
const char lockHolderVariable[] = "TONNIX_TEST_HOLD_LOCK"; // path;"crash" or milliseconds

// Returns -1 when neither variable is set, so main() goes on to run the tests; otherwise it
// returns the child's exit status, 0 on success and 1 when a save or the lock failed. For example
// "p;C1_;4;3" saves the scores 4, 5 and 6 under the names C1_4, C1_5 and C1_6 into the file p.
int runChildRole()
{
    if (qEnvironmentVariableIsSet(saverVariable)) {
        const QStringList args = qEnvironmentVariable(saverVariable).split(';');
        const int first = args[2].toInt();
        // The optional fifth field is an index into AllPressTimes, as indexOf() gives it; without
        // it, index 0 is used.
        const PressTime time = AllPressTimes[size_t(args.value(4, QStringLiteral("0")).toInt())];
        for (int i = 0; i < args[3].toInt(); ++i) {
            HighScoreTable table(time); // never loaded: every copy saves from a stale table
            const qint16 score = qint16(first + i);
            // The slot is found in this empty table, so it knows nothing of what other copies have
            // already saved; the cases that start these copies still expect every entry in score
            // order on disk.
            const PendingHighScore entry{table.findSlot(score), score};
            const FileResult saved =
                saveNewHighScore(args[0], table, entry, args[1] + QString::number(score));
            // A failed save ends the child at once with status 1; its reason goes to stderr, which
            // startChild forwards to the test's own output.
            if (!saved) {
                std::fprintf(stderr, "save failed: %s\n", qPrintable(saved.reason()));
                return 1;
            }
        }
        return 0;
    }
    if (qEnvironmentVariableIsSet(lockHolderVariable)) {
        const QStringList args = qEnvironmentVariable(lockHolderVariable).split(';');
        // QLockFile takes the same lock name as the game; tryLock waits up to a second and the
        // child ends with status 1 if another holder keeps it.
        QLockFile lock(args[0] + QStringLiteral(".lock"));
        if (!lock.tryLock(1000))
            return 1;
        // The parent waits for this line before it saves, so it knows the lock is held. The flush
        // matters because stdout is a pipe here and would otherwise stay buffered until exit.
        std::puts("locked");
        std::fflush(stdout);
        if (args[1] == QStringLiteral("crash"))
            std::abort(); // the lock file stays behind, naming a process that is gone
        // Holding for the given milliseconds and then returning lets the QLockFile destructor
        // release the lock and remove its file.
        QThread::msleep(args[1].toULong());
        return 0;
    }
    // Neither variable set: not a child, the caller runs the tests.
    return -1;
}

// The library that, preloaded, makes every flock of a child fail (a file system without locks).
QString flockFailsLibrary()
{
    // Built beside the test program; the case that needs it checks that it exists before starting
    // any copy.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libtonnix_flock_fails.so");
}

// Starts this same program with no arguments and one role variable set, owned by `parent`; callers
// keep a local QObject as parent, so the children go with it at the end of each case. It does not
// wait for the start; each caller waits for the finish or for output.
QProcess *startChild(const char *variable, const QString &value, QObject *parent,
                     bool withoutFlock = false)
{
    auto *child = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), value);
    if (withoutFlock) {
        // The preloaded library is what makes every flock of the child fail, so only the contents
        // of the lock file can keep copies apart.
        env.insert(QStringLiteral("LD_PRELOAD"), flockFailsLibrary());
        // A sanitized build wants its own runtime first; the preloaded library needs none.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
    }
    child->setProcessEnvironment(env);
    // Only stderr is forwarded; stdout stays readable so the parent can read the holder's "locked"
    // line.
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), {});
    return child;
}

// The table of the file at `path`, as the game loads it.
HighScoreTable storedTable(const QString &path, PressTime time = PressTime::Standard)
{
    // A table built for the given time and filled by loadSettings. A missing or unreadable file
    // leaves it at the empty defaults, as the cases on bad files show.
    HighScoreTable table(time);
    loadSettings(path, table);
    return table;
}

// Builds an unpadded section: for sectionText("X", {"A"}, {5}) it gives
// "[X]\nName0=A\nScore0=5\n". A score missing from `scores` is written as 0 through value(i), so a
// shorter score list is allowed.
QByteArray sectionText(const QByteArray &section, const QStringList &names,
                       const QList<int> &scores)
{
    QByteArray text = '[' + section + "]\n";
    for (int i = 0; i < names.size(); ++i) {
        text += "Name" + QByteArray::number(i) + '=' + names[i].toUtf8() + '\n';
        text += "Score" + QByteArray::number(i) + '=' + QByteArray::number(scores.value(i)) + '\n';
    }
    return text;
}

// Renders all HighScoreCount entries as "name:score" joined by blanks. An empty slot shows as a
// bare ":", which is why an empty table reads ": : : : : : : : : :" and a table with two entries
// "Alpha:2 Bravo:1 : : : : : : : :".
QString tableText(const HighScoreTable &table)
{
    QStringList entries;
    for (int i = 0; i < HighScoreCount; ++i)
        entries << table.displayName(i) + QLatin1Char(':') + table.displayScore(i);
    return entries.join(QLatin1Char(' '));
}

} // namespace

// QtTest runs init() before each test function and before each of its data rows, so every row
// starts in a new temporary folder with no settings file and no lock.
class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void theFirstStartWithoutAFileGivesTheDefaults();
    void optionsAreWrittenAsTheGameWritesThem_data();
    void optionsAreWrittenAsTheGameWritesThem();
    void optionsReadAsStored_data();
    void optionsReadAsStored();
    void optionsAreWrittenBackWithOnlyTheirTwoValuesChanged_data();
    void optionsAreWrittenBackWithOnlyTheirTwoValuesChanged();
    void aNewHighScoreIsWrittenAsTwentyKeysInOrder();
    void theTableSurvivesASaveAndALoad();
    void storedNamesReadAsAtMostEightCharacters_data();
    void storedNamesReadAsAtMostEightCharacters();
    void namesNotInUtf8KeepTheirBytesThroughASave();
    void aCutNameReadsBackAsTheSameCharacters_data();
    void aCutNameReadsBackAsTheSameCharacters();
    void aUtf16FileStaysUtf16ThroughTheGamesSaves();
    void aNameSavedReadsBackAsItWasTyped_data();
    void aNameSavedReadsBackAsItWasTyped();
    void storedScoresReadLikeIntegersOfSixteenBits_data();
    void storedScoresReadLikeIntegersOfSixteenBits();
    void aBadFileGivesTheDefaults_data();
    void aBadFileGivesTheDefaults();

    void aNewHighScoreGoesIntoTheTableOnDisk_data();
    void aNewHighScoreGoesIntoTheTableOnDisk();
    void copiesSavingAtTheSameTimeLoseNoEntry_data();
    void copiesSavingAtTheSameTimeLoseNoEntry();
    void theTimePerPressReadsAsStored_data();
    void theTimePerPressReadsAsStored();
    void theTimePerPressIsWrittenWhereTheStandardGameNeedsNone_data();
    void theTimePerPressIsWrittenWhereTheStandardGameNeedsNone();
    void anOlderCopysFileIsTheStandardGameAndKeepsItsBytes();
    void anOlderCopysSavesKeepTheOtherTimesAndTheirTables();
    void eachTimePerPressKeepsItsOwnTable_data();
    void eachTimePerPressKeepsItsOwnTable();
    void aLockLeftByACopyThatDiedDoesNotStopSaving();
    void aCopyStuckHoldingTheLockMakesTheSaveFail();
    void aLockNobodyHoldsIsTakenOverWhateverItsFile_data();
    void aLockNobodyHoldsIsTakenOverWhateverItsFile();
    void aSaveWaitsASecondAtMostForACopyHoldingTheLock_data();
    void aSaveWaitsASecondAtMostForACopyHoldingTheLock();
    void optionsSavedByTheLastCopyToCloseWinAndKeepTheTable();
    void withoutFlockTheLockFileItselfKeepsCopiesApart_data();
    void withoutFlockTheLockFileItselfKeepsCopiesApart();
    void whateverIsAtTheLocksNameNothingHangsAndNothingElseIsWritten_data();
    void whateverIsAtTheLocksNameNothingHangsAndNothingElseIsWritten();
    void aLinkIsFollowedOnlyWhereItCanBeTrusted_data();
    void aLinkIsFollowedOnlyWhereItCanBeTrusted();

    void aFailedSaveSaysWhyAndLeavesTheFileWhole_data();
    void aFailedSaveSaysWhyAndLeavesTheFileWhole();
    void aSaveKeepsTheFilesOwnerAndMode_data();
    void aSaveKeepsTheFilesOwnerAndMode();
    void aSaveThroughALinkReplacesTheFileItPointsTo();
    void aFileWhoseOwnerCannotBeKeptIsLeftAlone();
    void savingCreatesTheConfigurationDirectory();

    void theFileLivesBesideTheProgramWhenItsFolderCanBeWritten_data();
    void theFileLivesBesideTheProgramWhenItsFolderCanBeWritten();
    void theFirstStartInTheConfigurationFolderTakesTheScoresAlong_data();
    void theFirstStartInTheConfigurationFolderTakesTheScoresAlong();
    void anInstalledProgramKeepsItsFileInTheConfigurationFolder_data();
    void anInstalledProgramKeepsItsFileInTheConfigurationFolder();
    void aFileBesideAnInstalledProgramIsNobodysToTakeAlong();
    void theConfigurationFolderFollowsOnlyAnAbsoluteXdgConfigHome_data();
    void theConfigurationFolderFollowsOnlyAnAbsoluteXdgConfigHome();
    void anUnusableHomeGivesWayToTheAccountsHome_data();
    void anUnusableHomeGivesWayToTheAccountsHome();
    void aCopyInstalledUnderAnyPrefixKeepsItsFileInTheConfigurationFolder_data();
    void aCopyInstalledUnderAnyPrefixKeepsItsFileInTheConfigurationFolder();

private:
    // Replaced in each init(); the QTemporaryDir destroyed there removes the previous row's folder
    // with all it holds.
    std::unique_ptr<QTemporaryDir> dir;
    // The settings file inside dir; init() does not create it, so a case that needs one writes it
    // first.
    QString path;
};

void TestSettings::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // A folder that could not be made would make every later comparison meaningless, so the row
    // stops here.
    QVERIFY(dir->isValid());
    path = dir->filePath("TONNIX.INI");
}

void TestSettings::theFirstStartWithoutAFileGivesTheDefaults()
{
    // The table gets a stale entry first, to show that a load with no file still clears what the
    // table held rather than keeping it.
    HighScoreTable table;
    table.setEntry(3, QStringLiteral("Old"), 77);
    const StoredOptions options = loadSettings(path, table);
    QVERIFY(options.animatedBorders);
    QCOMPARE(options.sound, Sound::On);
    QCOMPARE(scoresOf(table), zeros);
    QCOMPARE(namesOf(table), emptyNames);
    // Loading never creates the file; only a save does.
    QVERIFY(!QFileInfo::exists(path));
}

// Rows of bytes before, the two options saved, and the exact bytes expected. Values are written
// with a blank in front of non-negative numbers ("Sound= 10", "AniBorders= 0") and "-1" for
// borders on; sound on is 10 and off is 11.
void TestSettings::optionsAreWrittenAsTheGameWritesThem_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Sound>("sound");
    QTest::addColumn<bool>("aniBorders");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("first close, no file") << false << QByteArray() << Sound::On << true
                                          << QByteArray("[Options]\nSound= 10\nAniBorders=-1\n");
    QTest::newRow("sound and borders off") << false << QByteArray() << Sound::Off << false
                                           << QByteArray("[Options]\nSound= 11\nAniBorders= 0\n");
    // Sound 7 reads as off, so saving off again keeps the 7 and only adds the blank, while
    // AniBorders 5, read as on, is written back as -1.
    QTest::newRow("sound 7 written back as read, as it means off")
        << true << QByteArray("[Options]\nSound=7\nAniBorders=5\n") << Sound::Off << true
        << QByteArray("[Options]\nSound= 7\nAniBorders=-1\n");
    QTest::newRow("sound 7 switched on")
        << true << QByteArray("[Options]\nSound=7\nAniBorders=5\n") << Sound::On << true
        << QByteArray("[Options]\nSound= 10\nAniBorders=-1\n");
    QTest::newRow("sound 10 switched off")
        << true << QByteArray("[Options]\nSound=10\n") << Sound::Off << true
        << QByteArray("[Options]\nSound= 11\nAniBorders=-1\n");
    QTest::newRow("empty file") << true << QByteArray() << Sound::On << true
                                << QByteArray("[Options]\nSound= 10\nAniBorders=-1\n");
    // A file with CR alone as its line end gets the added key with the same line end.
    QTest::newRow("old Mac line ends kept")
        << true << QByteArray("[Options]\rSound=10\r") << Sound::Off << false
        << QByteArray("[Options]\rSound= 11\rAniBorders= 0\r");
}

void TestSettings::optionsAreWrittenAsTheGameWritesThem()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, before);
    QFETCH(Sound, sound);
    QFETCH(bool, aniBorders);
    QFETCH(QByteArray, after);

    // Rows without a file write nothing first, so the save itself must create the file.
    if (fileExists)
        QVERIFY(writeBytes(path, before));
    const FileResult saved = saveOptions(path, {aniBorders, sound});
    QVERIFY2(saved.ok(), qPrintable(saved.reason()));
    QCOMPARE(readBytes(path), after);
    // The lock beside the file is gone with the save.
    QCOMPARE(entriesOf(dir->path()), QStringList{"TONNIX.INI"});
}

// The rows give the reading rules: keys and section names match in any letter case, the first of
// duplicate keys and sections wins, only keys inside [Options] count, a value with no digits reads
// as 0, and CR, LF and CR LF line ends all work, mixed or with no final one. A value outside 16
// bits, a key without '=' or a section whose bracket is not closed gives the default: borders on,
// sound on.
void TestSettings::optionsReadAsStored_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<Sound>("sound");

    QTest::newRow("sound off, borders on")
        << QByteArray("[Options]\r\nSound= 11\r\nAniBorders=-1\r\n") << true << Sound::Off;
    QTest::newRow("borders off") << QByteArray("[Options]\nAniBorders= 0\n") << false << Sound::On;
    QTest::newRow("borders 5 is on")
        << QByteArray("[Options]\nAniBorders=5\n") << true << Sound::On;
    QTest::newRow("sound 7 is off") << QByteArray("[Options]\nSound=7\n") << true << Sound::Off;
    QTest::newRow("letter case") << QByteArray("[OPTIONS]\nsound=11\naniBORDERS=0\n") << false
                                 << Sound::Off;
    QTest::newRow("out of range gives the default")
        << QByteArray("[Options]\nSound=70000\nAniBorders=-40000\n") << true << Sound::On;
    QTest::newRow("no digits read as 0")
        << QByteArray("[Options]\nSound=on\nAniBorders=\n") << false << Sound::Off;
    QTest::newRow("key without equals sign gives the default")
        << QByteArray("[Options]\nSound\nAniBorders\n") << true << Sound::On;
    QTest::newRow("section without bracket gives the default")
        << QByteArray("[Options\nSound=11\n") << true << Sound::On;
    QTest::newRow("first of duplicate keys")
        << QByteArray("[Options]\nSound=11\nSound=10\n") << true << Sound::Off;
    QTest::newRow("first of duplicate sections")
        << QByteArray("[Options]\nSound=11\n[Options]\nSound=10\nAniBorders=0\n") << true
        << Sound::Off;
    QTest::newRow("keys of other sections do not count")
        << QByteArray("[Other]\nSound=11\n[HighScores]\nAniBorders=0\n") << true << Sound::On;
    QTest::newRow("old Mac line ends")
        << QByteArray("[Options]\rSound= 11\rAniBorders= 0\r") << false << Sound::Off;
    QTest::newRow("old Mac line ends, no final one")
        << QByteArray("; kept\r[Options]\rAniBorders= 0\rSound= 11") << false << Sound::Off;
    QTest::newRow("mixed line ends")
        << QByteArray("[Options]\rSound= 11\r\nAniBorders= 0\n") << false << Sound::Off;
}

// loadSettings returns the options and fills the table passed to it in the same read.
void TestSettings::optionsReadAsStored()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, animated);
    QFETCH(Sound, sound);

    QVERIFY(writeBytes(path, text));
    HighScoreTable table;
    const StoredOptions options = loadSettings(path, table);
    QCOMPARE(options.animatedBorders, animated);
    QCOMPARE(options.sound, sound);
}

// The same hand-edited file is written with each of the three line ends, which every write must
// keep.
void TestSettings::optionsAreWrittenBackWithOnlyTheirTwoValuesChanged_data()
{
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
}

// A hand-edited file keeps everything but the two values: comments, the letter case and blanks of
// the keys, an unknown key, a blank line, other sections and the table. The value is rewritten
// after '=', which drops the trailing blank of "  sound = 7 ".
void TestSettings::optionsAreWrittenBackWithOnlyTheirTwoValuesChanged()
{
    QFETCH(QByteArray, eol);
    const QByteArrayList beforeLines{"; Tonnix settings, edited by hand",
                                     "[oPtIoNs]",
                                     "  sound = 7 ",
                                     "Colour=blue",
                                     "aniborders=5",
                                     "",
                                     "[Extra]",
                                     "Sound=3",
                                     "[HighScores]",
                                     "Name0=Ann      ",
                                     "Score0= 12"};
    QVERIFY(writeBytes(path, beforeLines.join(eol) + eol));

    HighScoreTable table;
    const StoredOptions options = loadSettings(path, table);
    QCOMPARE(options.sound, Sound::Off);
    // The padded name reads without its padding blanks, and the score without its leading blank.
    QCOMPARE(table.displayName(0), QStringLiteral("Ann"));
    QCOMPARE(table.score(0), qint16(12));
    // Saving the options exactly as loaded still rewrites borders 5 as -1, while sound 7 stays 7
    // because it means off.
    QVERIFY(saveOptions(path, options).ok());

    QByteArrayList afterLines = beforeLines;
    afterLines[2] = "  sound = 7";
    afterLines[4] = "aniborders=-1";
    QCOMPARE(readBytes(path), afterLines.join(eol) + eol);

    // With sound on, 10 replaces the 7; with borders off, " 0" replaces the -1.
    QVERIFY(saveOptions(path, {false, Sound::On}).ok());
    afterLines[2] = "  sound = 10";
    afterLines[4] = "aniborders= 0";
    QCOMPARE(readBytes(path), afterLines.join(eol) + eol);
}

void TestSettings::aNewHighScoreIsWrittenAsTwentyKeysInOrder()
{
    // A file with only options: the first score save has to add the whole high score section.
    QVERIFY(writeBytes(path, "[Options]\nSound= 10\nAniBorders=-1\n"));
    HighScoreTable table;
    loadSettings(path, table);
    // The second save at slot 0 pushes the first entry down to slot 1.
    QVERIFY(saveNewHighScore(path, table, {0, 9}, QStringLiteral("Abcdefgh")).ok());
    QVERIFY(saveNewHighScore(path, table, {0, 15}, QStringLiteral("Bob")).ok());

    // The section comes after a blank line; every name is padded to nine characters, eight plus a
    // blank, and all ten pairs are written in order, the empty ones as nine blanks and " 0".
    QByteArray expected = "[Options]\nSound= 10\nAniBorders=-1\n\n[HighScores]\n"
                          "Name0=Bob      \nScore0= 15\n"
                          "Name1=Abcdefgh \nScore1= 9\n";
    for (int i = 2; i < 10; ++i)
        expected +=
            "Name" + QByteArray::number(i) + "=         \nScore" + QByteArray::number(i) + "= 0\n";
    QCOMPARE(readBytes(path), expected);
    // No lock file or temporary file is left beside the settings file.
    QCOMPARE(entriesOf(dir->path()), QStringList{"TONNIX.INI"});
}

void TestSettings::theTableSurvivesASaveAndALoad()
{
    // Whatever the file holds, a negative score or a name with score 0 among them, goes back
    // into it one place lower when a new best score is saved.
    const QStringList names{"Abcdefgh",
                            "Bob",
                            QString::fromUtf8("Zoë"),
                            QString::fromUtf8("😀x😀x😀x😀x"),
                            "a=b;[c]",
                            "",
                            "  Lead",
                            "9",
                            "Neg",
                            "Last"};
    // The file's order is kept even where 0 comes after -5, because loading does not sort; the 0
    // at the end is the entry the new score pushes out.
    const QList<int> scores{100, 50, 50, 20, 10, 9, 8, 7, -5, 0};
    QByteArray text = "[HighScores]\n";
    for (int i = 0; i < 10; ++i) {
        text += "Name" + QByteArray::number(i) + "=" + names[i].toUtf8() + "\n";
        text += "Score" + QByteArray::number(i) + "=" + QByteArray::number(scores[i]) + "\n";
    }
    QVERIFY(writeBytes(path, text));
    HighScoreTable table;
    loadSettings(path, table);

    // A score of 101 at slot 0 shifts all ten entries down by one and drops the last.
    QVERIFY(saveNewHighScore(path, table, {0, 101}, QStringLiteral("Top")).ok());

    const HighScoreTable loaded = storedTable(path);
    // The table read back from disk equals the one this save updated in memory.
    QCOMPARE(loaded, table);
    QCOMPARE(scoresOf(loaded), QList<int>({101, 100, 50, 50, 20, 10, 9, 8, 7, -5}));
    QStringList expectedNames{
        "Top",     "Abcdefgh", "Bob", QString::fromUtf8("Zoë"), QString::fromUtf8("😀x😀x😀x😀x"),
        "a=b;[c]", "",
        "Lead", // blanks around a value are not part of it
        "9",       "Neg"};
    // Name fields are compared rather than display names, so the nine-character padding is part of
    // the check.
    for (QString &name : expectedNames)
        name = HighScoreTable::toNameField(name);
    QCOMPARE(namesOf(loaded), expectedNames);
}

// Each row stores one name and gives the nine-character field it must read as: at most eight
// characters and padding blanks. Values that are whole UTF-8 are decoded as such, others byte by
// byte as Windows-1252; a pair of matching quotes is taken off and keeps the blanks inside it.
void TestSettings::storedNamesReadAsAtMostEightCharacters_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("field");

    QTest::newRow("trailing blanks") << QByteArray("Bob      ") << "Bob      ";
    QTest::newRow("eight characters") << QByteArray("Abcdefgh") << "Abcdefgh ";
    QTest::newRow("longer name cut") << QByteArray("Bobby Tables") << "Bobby Ta ";
    QTest::newRow("UTF-8 cut by characters, not bytes")
        << QByteArray("\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9x")
        << QString::fromUtf8("ÄÖÜäöüßé ");
    // Bytes that are not UTF-8 are Windows-1252, as older files were written.
    QTest::newRow("not UTF-8: Windows-1252") << QByteArray("\xFF\xFE\x80"
                                                           "abc")
                                             << QStringLiteral("\u00FF\u00FE\u20AC"
                                                               "abc   ");
    QTest::newRow("Latin-1 name") << QByteArray("M\xFCller   ") << QStringLiteral("M\u00FCller   ");
    QTest::newRow("bytes Windows-1252 leaves out read as Windows reads them")
        << QByteArray("\x81\x8D\x8F\x90\x9D")
        << QStringLiteral("\u0081\u008D\u008F\u0090\u009D    ");
    QTest::newRow("UTF-8 sequence cut by the end of the value: Windows-1252")
        << QByteArray("ab\xE2\x82") << QStringLiteral("ab\u00E2\u201A     ");
    QTest::newRow("UTF-8 of a surrogate is no UTF-8")
        << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC      ");
    QTest::newRow("byte-order mark at the start kept") << QByteArray("\xEF\xBB\xBF"
                                                                     "Ann")
                                                       << QStringLiteral("\uFEFFAnn     ");
    // Quotes around a value are no part of it, as Windows reads one.
    QTest::newRow("quoted, blanks kept") << QByteArray("\"  Lead   \"") << "  Lead   ";
    QTest::newRow("single quotes") << QByteArray("'Bob'") << "Bob      ";
    QTest::newRow("quotes that do not pair stay") << QByteArray("\"Bob'") << "\"Bob'    ";
    QTest::newRow("a quote alone stays") << QByteArray("\"") << "\"        ";
    // Half a megabyte of one letter still reads as its first eight characters and a blank.
    QTest::newRow("half a megabyte") << QByteArray(1 << 19, 'z') << "zzzzzzzz ";
    QTest::newRow("blanks only") << QByteArray("    ") << "         ";
}

void TestSettings::storedNamesReadAsAtMostEightCharacters()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, field);

    // Only Name4 and Score4 are stored, so slot 4 is read without the slots before it.
    QVERIFY(writeBytes(path, "[HighScores]\nName4=" + stored + "\nScore4= 3\n"));
    const HighScoreTable table = storedTable(path);
    QCOMPARE(table.nameField(4), field);
    QCOMPARE(table.score(4), qint16(3));
}

void TestSettings::namesNotInUtf8KeepTheirBytesThroughASave()
{
    // Written by an older version in Windows-1252, padded to nine characters, among UTF-8 names.
    const QByteArray text = "[HighScores]\r\n"
                            "Name0=M\xFCller   \r\nScore0= 50\r\n"
                            "Name1=Jos\xE9     \r\nScore1= 20\r\n"
                            "Name2=Zo\xC3\xAB      \r\nScore2= 10\r\n"
                            "Name3=\x80uro\x85    \r\nScore3= 5\r\n";
    QVERIFY(writeBytes(path, text));
    HighScoreTable table = storedTable(path);
    QCOMPARE(table.displayName(0), QStringLiteral("M\u00FCller"));
    QCOMPARE(table.displayName(1), QStringLiteral("Jos\u00E9"));
    QCOMPARE(table.displayName(3), QStringLiteral("\u20ACuro\u2026"));

    // A score of 30 at slot 1 keeps slot 0 in place and moves the old slots 1 to 3 down by one.
    QVERIFY(saveNewHighScore(path, table, {1, 30}, QStringLiteral("Ren\u00E9")).ok());

    const QByteArray saved = readBytes(path);
    const QByteArrayList expected{"Name0=M\xFCller   \r\n",     // stays where it was
                                  "Name1=Ren\xC3\xA9     \r\n", // the new name, in UTF-8
                                  "Name2=Jos\xE9     \r\n",     // moved down, its bytes kept
                                  "Name3=Zo\xC3\xAB      \r\n", // moved down
                                  "Name4=\x80uro\x85    \r\n"}; // moved down
    // Each expected line is searched in the whole file, so the rest of the file may hold anything
    // else.
    for (const QByteArray &line : expected)
        QVERIFY2(saved.contains(line), saved.constData());
    // The bytes kept unchanged still decode to the same names as the table held in memory.
    QCOMPARE(storedTable(path), table);
}

void TestSettings::aCutNameReadsBackAsTheSameCharacters_data()
{
    // stored: the bytes in the file; shown: the name displayed after the cut to eight characters;
    // written: the bytes every later save writes for it.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("written");

    // Cut to eight characters, these Windows-1252 bytes are valid UTF-8 of other characters.
    QTest::newRow("cut into UTF-8 of another name") << QByteArray("Ren\xC3\xA9"
                                                                  "e M\xFC"
                                                                  "ller")
                                                    << QStringLiteral("Ren\u00C3\u00A9"
                                                                      "e M")
                                                    << QByteArray("Ren\xC3\x83\xC2\xA9"
                                                                  "e M ");
    QTest::newRow("cut into UTF-8 of other characters throughout")
        << QByteArray("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xFF")
        << QStringLiteral("\u00C3\u00A9\u00C3\u00A9\u00C3\u00A9\u00C3\u00A9")
        << QByteArray("\xC3\x83\xC2\xA9\xC3\x83\xC2\xA9\xC3\x83\xC2\xA9\xC3\x83\xC2\xA9 ");
    QTest::newRow("cut into UTF-8, in quotes for its leading blanks")
        << QByteArray("\"  \xC3\xA9"
                      "abcdefg\xFF\"")
        << QStringLiteral("\u00C3\u00A9"
                          "abcd")
        << QByteArray("\"  \xC3\x83\xC2\xA9"
                      "abcd \"");
    QTest::newRow("cut, still no UTF-8: its own bytes")
        << QByteArray("M\xFCller Hans") << QStringLiteral("M\u00FCller H")
        << QByteArray("M\xFCller H ");
}

// A cut name is first decoded, then cut to eight characters, and those eight characters are
// written in UTF-8, so the file must hold bytes that read back as exactly what was shown rather
// than as a different decoding.
void TestSettings::aCutNameReadsBackAsTheSameCharacters()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);

    QVERIFY(writeBytes(path, "[HighScores]\nName0=" + stored + "\nScore0= 9\n"));
    HighScoreTable table = storedTable(path);
    QCOMPARE(table.displayName(0), shown);

    // Every save writes all ten names; the second one writes what the first one read back.
    for (const qint16 score : {qint16(2), qint16(1)}) {
        // Scores of 2 and then 1 fall below the stored 9, so the name under test stays at slot 0
        // through both saves; the second save writes what the first one read back.
        QVERIFY(saveNewHighScore(path, table, *table.pendingEntryFor(score), QStringLiteral("Al"))
                    .ok());
        const QByteArray saved = readBytes(path);
        // The leading "\n" and the trailing one make the check match a whole line.
        QVERIFY2(saved.contains("\nName0=" + written + "\n"), saved.constData());
        QCOMPARE(storedTable(path).displayName(0), shown);
    }
}

void TestSettings::aUtf16FileStaysUtf16ThroughTheGamesSaves()
{
    // As Windows' own functions write a file that was made in UTF-16: its mark, CR LF.
    const QString before = QStringLiteral("[Options]\r\nSound= 11\r\nAniBorders= 0\r\n"
                                          "[HighScores]\r\nName0=Zo\u00EB      \r\nScore0= 8\r\n");
    // A byte-order mark for UTF-16 little-endian, then the raw code units of `before`.
    QVERIFY(writeBytes(
        path, "\xFF\xFE"
                  + QByteArray(reinterpret_cast<const char *>(before.utf16()), before.size() * 2)));
    HighScoreTable table;
    const StoredOptions options = loadSettings(path, table);
    QCOMPARE(options.sound, Sound::Off);
    QVERIFY(!options.animatedBorders);
    // The UTF-16 file reads like any other: both options and the single entry.
    QCOMPARE(tableText(table), QStringLiteral("Zo\u00EB:8 : : : : : : : : :"));

    // One score save and one options save, each of which must write the file back in UTF-16.
    QVERIFY(saveNewHighScore(path, table, {0, 9}, QStringLiteral("\u00C9mile")).ok());
    QVERIFY(saveOptions(path, {true, Sound::On}).ok());

    const QByteArray saved = readBytes(path);
    // The mark is kept first, and the rest decodes as UTF-16 little-endian without error.
    QVERIFY(saved.startsWith("\xFF\xFE"));
    QStringDecoder fromUtf16(QStringDecoder::Utf16LE);
    const QString text = fromUtf16(QByteArrayView(saved).sliced(2));
    QVERIFY2(!fromUtf16.hasError(), qPrintable(text));
    // The options are rewritten in place, and the new entry takes slot 0 with the old one moved
    // down to slot 1, all with CR LF.
    QVERIFY2(text.startsWith(QStringLiteral("[Options]\r\nSound= 10\r\nAniBorders=-1\r\n"
                                            "[HighScores]\r\nName0=\u00C9mile    \r\nScore0= 9\r\n"
                                            "Name1=Zo\u00EB      \r\nScore1= 8\r\n")),
             qPrintable(text));
    QCOMPARE(storedTable(path), table);
}

// Names a read would otherwise change: leading blanks or a tab that reading trims, a byte-order
// mark, quotes that reading takes off, and characters outside ASCII.
void TestSettings::aNameSavedReadsBackAsItWasTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Ann";
    QTest::newRow("blanks first") << "  Lead";
    QTest::newRow("a tab first") << "\tTab";
    QTest::newRow("byte-order mark first") << QStringLiteral("\uFEFFAnn");
    QTest::newRow("in double quotes") << "\"Q\"";
    QTest::newRow("in single quotes") << "'Bob'";
    QTest::newRow("a quote and blanks") << " \"x";
    QTest::newRow("accented") << QStringLiteral("Zo\u00EB");
    QTest::newRow("a mark that Windows-1252 has") << QStringLiteral("\u20AC\u00FC");
}

// The field kept in memory after the save must equal the field read from disk, both in the slot
// the name was saved to and after another save has moved it down a slot.
void TestSettings::aNameSavedReadsBackAsItWasTyped()
{
    QFETCH(QString, name);

    HighScoreTable table;
    // An empty table and no file: the save creates the file with this one entry.
    QVERIFY(saveNewHighScore(path, table, {0, 5}, name).ok());
    const QString field = table.nameField(0);
    QCOMPARE(storedTable(path).nameField(0), field);
    // Once more after a save that moves it.
    QVERIFY(saveNewHighScore(path, table, {0, 9}, QStringLiteral("Top")).ok());
    QCOMPARE(storedTable(path).nameField(1), field);
    QCOMPARE(storedTable(path), table);
}

// Scores read like 16-bit integers: leading blanks are skipped, reading stops at the first
// non-digit, 32767 is the largest value kept, and anything out of range or with no digits reads as
// 0.
void TestSettings::storedScoresReadLikeIntegersOfSixteenBits_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("score");

    QTest::newRow("as written") << QByteArray(" 15") << 15;
    QTest::newRow("digits then letters") << QByteArray("12abc") << 12;
    QTest::newRow("too large for 16 bits") << QByteArray("40000") << 0;
    QTest::newRow("largest") << QByteArray("32767") << 32767;
    QTest::newRow("no digits") << QByteArray("x") << 0;
}

void TestSettings::storedScoresReadLikeIntegersOfSixteenBits()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, score);

    // Only the tenth slot is stored, with no name, so the score is read on its own.
    QVERIFY(writeBytes(path, "[HighScores]\nScore9=" + stored + "\n"));
    QCOMPARE(int(storedTable(path).score(9)), score);
}

void TestSettings::aBadFileGivesTheDefaults_data()
{
    QTest::addColumn<QString>("kind");
    // The reason is the text loadSettings gives through its third argument, compared in full.
    QTest::addColumn<QString>("reason"); // why it cannot be read; empty where it can
    QTest::newRow("empty file") << "empty"
                                << "";
    QTest::newRow("random bytes") << "random"
                                  << "";
    QTest::newRow("directory named TONNIX.INI") << "directory"
                                                << "Is a directory";
    QTest::newRow("file without read permission") << "unreadable"
                                                  << "Permission denied";
    QTest::newRow("larger than any settings file") << "huge"
                                                   << "File too large";
}

void TestSettings::aBadFileGivesTheDefaults()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // Valid keys that would change both options and a score, used where the file exists but must
    // not be read.
    const QByteArray game = "[Options]\nSound=11\nAniBorders=0\n[HighScores]\nScore0=5\n";
    if (kind == "empty") {
        QVERIFY(writeBytes(path, QByteArray()));
    } else if (kind == "random") {
        // 64 KiB of random bytes from the fixed seed 4242, so every run writes the same noise.
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        QRandomGenerator rng(4242);
        for (char &c : noise)
            c = char(rng.bounded(256));
        QVERIFY(writeBytes(path, noise));
    } else if (kind == "directory") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "huge") {
        // The game's own keys first, then a byte more than any settings file may hold.
        QVERIFY(
            writeBytes(path, game + QByteArray(ProfileFile::MaxFileSize + 1 - game.size(), ';')));
    } else {
        // Root reads any file: a user whom the permission bits bind plays the case.
        TONNIX_AS_ORDINARY_USER(dir->path(), aBadFileGivesTheDefaults());
        QVERIFY(writeBytes(path, game));
        // Write permission only, so the owner cannot read the file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    // Only the oversized file is kept for comparison, since only it is saved to afterwards.
    const QByteArray before = kind == "huge" ? readBytes(path) : QByteArray();

    HighScoreTable table;
    QString whyNot;
    // whyNot is filled with the reason when the file cannot be read; an empty or random file reads
    // without error and leaves it empty.
    const StoredOptions options = loadSettings(path, table, &whyNot);
    QVERIFY(options.animatedBorders);
    QCOMPARE(options.sound, Sound::On);
    QCOMPARE(scoresOf(table), zeros);
    QCOMPARE(namesOf(table), emptyNames);
    QCOMPARE(whyNot, reason);
    if (kind == "huge") {
        // Left as it is: the save says so rather than cut it to what it read.
        const FileResult saved = saveOptions(path, {false, Sound::Off});
        QVERIFY(!saved.ok());
        QCOMPARE(saved.reason(), reason);
        QCOMPARE(readBytes(path), before);
    }
}

// Rows give the scores stored at the start, named Old0, Old1 and so on, the scores of the two
// copies, and the table expected on disk at the end.
void TestSettings::aNewHighScoreGoesIntoTheTableOnDisk_data()
{
    QTest::addColumn<QList<int>>("start");
    QTest::addColumn<int>("scoreOfA");
    QTest::addColumn<int>("scoreOfB");
    QTest::addColumn<QString>("table");

    // Both copies load the same table at their start; A saves first, then B from its stale table.
    QTest::newRow("B below A") << QList<int>{} << 2 << 1 << "Alpha:2 Bravo:1 : : : : : : : :";
    QTest::newRow("B above A") << QList<int>{} << 1 << 2 << "Bravo:2 Alpha:1 : : : : : : : :";
    // Equal scores: the newer save goes above the older one.
    QTest::newRow("a tie: the newest first")
        << QList<int>{} << 5 << 5 << "Bravo:5 Alpha:5 : : : : : : : :";
    // After A's save the end of the table is "Old7:2 Alpha:1 Old8:1"; B's 1 goes above Alpha's,
    // which pushes Old8 out, the oldest of the three entries with 1.
    QTest::newRow("ties at the end: the newest first, the oldest out")
        << QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1} << 1 << 1
        << "Old0:9 Old1:8 Old2:7 Old3:6 Old4:5 Old5:4 Old6:3 Old7:2 Bravo:1 Alpha:1";
    // A's 9 goes in between 10 and 8 and pushes the last entry (2) out. B's stale table still has
    // a 2 at the end, so pendingEntryFor(3) gives an entry, but against the file's table of 20
    // down to 4 the 3 falls to eleventh place and is not kept.
    QTest::newRow("A's entry pushes the last one out before B's")
        << QList<int>{20, 18, 16, 14, 12, 10, 8, 6, 4, 2} << 9 << 3
        << "Old0:20 Old1:18 Old2:16 Old3:14 Old4:12 Old5:10 Alpha:9 Old6:8 Old7:6 Old8:4";
}

void TestSettings::aNewHighScoreGoesIntoTheTableOnDisk()
{
    QFETCH(QList<int>, start);
    QFETCH(int, scoreOfA);
    QFETCH(int, scoreOfB);
    QFETCH(QString, table);

    QByteArray text = "[HighScores]\n";
    for (int i = 0; i < start.size(); ++i) {
        text += "Name" + QByteArray::number(i) + "=Old" + QByteArray::number(i) + "\n";
        text += "Score" + QByteArray::number(i) + "=" + QByteArray::number(start[i]) + "\n";
    }
    QVERIFY(writeBytes(path, text));
    HighScoreTable copyA;
    HighScoreTable copyB;
    // Both tables are loaded before either copy saves, so B saves from a table that does not hold
    // A's entry.
    loadSettings(path, copyA);
    loadSettings(path, copyB);

    const auto entryA = copyA.pendingEntryFor(qint16(scoreOfA));
    const auto entryB = copyB.pendingEntryFor(qint16(scoreOfB));
    // Each score must make the copy's own stale table, or there would be no entry to save.
    QVERIFY(entryA && entryB);
    QVERIFY(saveNewHighScore(path, copyA, *entryA, QStringLiteral("Alpha")).ok());
    QVERIFY(saveNewHighScore(path, copyB, *entryB, QStringLiteral("Bravo")).ok());

    // The file ends with every entry that still makes the table, and B's table window shows
    // what the file holds.
    const QString stored = tableText(storedTable(path));
    QCOMPARE(stored, table);
    // After its save, B's table in memory equals what the file holds, A's entry included.
    QCOMPARE(tableText(copyB), stored);
}

void TestSettings::copiesSavingAtTheSameTimeLoseNoEntry_data()
{
    QTest::addColumn<PressTime>("time");
    QTest::newRow("2.5 s") << PressTime::Standard;
    QTest::newRow("no limit") << PressTime::NoLimit;
}

void TestSettings::copiesSavingAtTheSameTimeLoseNoEntry()
{
    QFETCH(PressTime, time);
    // Three copies, each saving three scores of its own from a table it never reloads: without
    // the lock and the fresh read, most saves would overwrite the others' entries.
    QObject children;
    QList<QProcess *> copies;
    for (int copy = 0; copy < 3; ++copy) {
        // The value is path;name prefix;first score;count;time index: copy 0 saves 1 to 3, copy 1
        // saves 4 to 6 and copy 2 saves 7 to 9, all at the same time.
        copies << startChild(saverVariable,
                             QStringLiteral("%1;C%2_;%3;3;%4")
                                 .arg(path)
                                 .arg(copy)
                                 .arg(1 + 3 * copy)
                                 .arg(indexOf(time)),
                             &children);
    }
    for (QProcess *copy : copies) {
        // Each copy must finish within 60 s and end normally with status 0, or one of its saves
        // failed.
        QVERIFY(copy->waitForFinished(60000));
        QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy->exitCode(), 0);
    }
    // Nine entries in score order, whatever order the saves ran in, and the tenth slot empty.
    QCOMPARE(tableText(storedTable(path, time)),
             QStringLiteral("C2_9:9 C2_8:8 C2_7:7 C1_6:6 C1_5:5 C1_4:4 C0_3:3 C0_2:2 C0_1:1 :"));
    // Saves at another time touch only their own section, so the standard table stays empty.
    if (time != PressTime::Standard)
        QCOMPARE(scoresOf(storedTable(path)), zeros);
}

// TimePerPress is read from [Options] in milliseconds: 2500, 5000, 10000 and 0 (no limit) are the
// times the game offers, and any other value, a value out of range, or the key in another section
// gives the standard time.
void TestSettings::theTimePerPressReadsAsStored_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<PressTime>("time");

    QTest::newRow("no key: an older copy's file")
        << QByteArray("[Options]\nSound= 10\nAniBorders=-1\n") << PressTime::Standard;
    QTest::newRow("2.5 s") << QByteArray("[Options]\nTimePerPress= 2500\n") << PressTime::Standard;
    QTest::newRow("5 s") << QByteArray("[Options]\nTimePerPress= 5000\n") << PressTime::FiveSeconds;
    QTest::newRow("10 s, letter case and blanks")
        << QByteArray("[OPTIONS]\ntimeperpress =  10000  \n") << PressTime::TenSeconds;
    QTest::newRow("no limit") << QByteArray("[Options]\nTimePerPress= 0\n") << PressTime::NoLimit;
    QTest::newRow("a time the game does not offer")
        << QByteArray("[Options]\nTimePerPress= 3000\n") << PressTime::Standard;
    QTest::newRow("negative") << QByteArray("[Options]\nTimePerPress=-5000\n")
                              << PressTime::Standard;
    QTest::newRow("out of range") << QByteArray("[Options]\nTimePerPress=75000\n")
                                  << PressTime::Standard;
    QTest::newRow("in another section")
        << QByteArray("[HighScores]\nTimePerPress= 0\n") << PressTime::Standard;
}

void TestSettings::theTimePerPressReadsAsStored()
{
    QFETCH(QByteArray, text);
    QFETCH(PressTime, time);

    QVERIFY(writeBytes(path, text));
    // emptyHighScoreTables() gives one table for each time; loadSettings fills all of them in one
    // read.
    HighScoreTables tables = emptyHighScoreTables();
    QCOMPARE(loadSettings(path, tables).pressTime, time);
}

// A standard time adds no key, so the file stays as older copies write it; any other time appends
// the key after the two options. A file that already has the key gets "TimePerPress= 2500" when
// the time goes back to standard.
void TestSettings::theTimePerPressIsWrittenWhereTheStandardGameNeedsNone_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<PressTime>("time");
    QTest::addColumn<QByteArray>("after");

    const QByteArray standard = "[Options]\nSound= 10\nAniBorders=-1\n";
    QTest::newRow("standard: the file as it always was")
        << QByteArray() << PressTime::Standard << standard;
    QTest::newRow("5 s") << QByteArray() << PressTime::FiveSeconds
                         << standard + "TimePerPress= 5000\n";
    QTest::newRow("10 s") << standard << PressTime::TenSeconds
                          << standard + "TimePerPress= 10000\n";
    QTest::newRow("no limit") << standard << PressTime::NoLimit << standard + "TimePerPress= 0\n";
    QTest::newRow("back to standard") << QByteArray(standard + "TimePerPress= 0\n")
                                      << PressTime::Standard << standard + "TimePerPress= 2500\n";
}

void TestSettings::theTimePerPressIsWrittenWhereTheStandardGameNeedsNone()
{
    QFETCH(QByteArray, before);
    QFETCH(PressTime, time);
    QFETCH(QByteArray, after);

    // Rows with no file start without one, so the save creates it.
    if (!before.isEmpty())
        QVERIFY(writeBytes(path, before));
    const FileResult saved = saveOptions(path, {true, Sound::On, time});
    QVERIFY2(saved.ok(), qPrintable(saved.reason()));
    QCOMPARE(readBytes(path), after);
    HighScoreTables tables = emptyHighScoreTables();
    // Each written value reads back as the time it was written for.
    QCOMPARE(loadSettings(path, tables).pressTime, time);
}

void TestSettings::anOlderCopysFileIsTheStandardGameAndKeepsItsBytes()
{
    // As an older copy leaves it: Windows line ends, no time per press, one table.
    const QByteArray old = "[Options]\r\nSound= 11\r\nAniBorders= 0\r\n[HighScores]\r\n"
                           "Name0=Ann      \r\nScore0= 12\r\nName1=Bob      \r\nScore1= 7\r\n";
    QVERIFY(writeBytes(path, old));

    HighScoreTables tables = emptyHighScoreTables();
    const StoredOptions options = loadSettings(path, tables);
    QCOMPARE(options.pressTime, PressTime::Standard);
    QCOMPARE(options.sound, Sound::Off);
    QCOMPARE(tableText(tables[indexOf(PressTime::Standard)]),
             QStringLiteral("Ann:12 Bob:7 : : : : : : : :"));
    // Every table carries its own time even when the file has no section for it, and those tables
    // are empty.
    for (PressTime time : AllPressTimes) {
        QCOMPARE(tables[indexOf(time)].pressTime(), time);
        if (time != PressTime::Standard)
            QCOMPARE(scoresOf(tables[indexOf(time)]), zeros);
    }

    // Played and closed at the standard time, the file is byte for byte what it was.
    QVERIFY(saveOptions(path, options).ok());
    QCOMPARE(readBytes(path), old);

    // A game at 10 s adds a section of its own after a blank line, and changes nothing of the
    // rest.
    HighScoreTable &ten = tables[indexOf(PressTime::TenSeconds)];
    // The 10 s table is empty, so pendingEntryFor(30) gives slot 0.
    QVERIFY(saveNewHighScore(path, ten, *ten.pendingEntryFor(30), QStringLiteral("Cy")).ok());
    const QByteArray after = readBytes(path);
    QVERIFY2(after.startsWith(old), after.constData());
    // The new section follows the old bytes after a blank line, with the file's CR LF line ends.
    QVERIFY2(after.mid(old.size())
                 .startsWith("\r\n[HighScores10s]\r\nName0=Cy       \r\nScore0= 30\r\n"),
             after.constData());
    QCOMPARE(tableText(storedTable(path)), QStringLiteral("Ann:12 Bob:7 : : : : : : : :"));
    QCOMPARE(tableText(storedTable(path, PressTime::TenSeconds)),
             QStringLiteral("Cy:30 : : : : : : : : :"));
}

void TestSettings::anOlderCopysSavesKeepTheOtherTimesAndTheirTables()
{
    // A file with a non-standard time and one section per time, including two entries in the 10 s
    // table.
    const QByteArray text = "[Options]\nSound= 10\nAniBorders=-1\nTimePerPress= 10000\n"
                            + sectionText("HighScores", {"Ann"}, {12})
                            + sectionText("HighScores5s", {"Five"}, {15})
                            + sectionText("HighScores10s", {"Ten", "Tan"}, {20, 10})
                            + sectionText("HighScoresNoLimit", {"Free"}, {40});
    QVERIFY(writeBytes(path, text));

    // What an older copy writes at its close, its two options, and a score of its own at the
    // standard time, through the standard table's own save.
    QVERIFY(writeProfileValues(path, {{"Options", "Sound", " 11"}, {"Options", "AniBorders", " 0"}})
                .ok());
    HighScoreTable standard;
    // An empty standard table saves 30 at slot 0; the file's own standard entry goes down to slot
    // 1.
    QVERIFY(saveNewHighScore(path, standard, {0, 30}, QStringLiteral("Old")).ok());

    HighScoreTables tables = emptyHighScoreTables();
    const StoredOptions options = loadSettings(path, tables);
    // The time per press survives both writes, as do the sections of the other times.
    QCOMPARE(options.pressTime, PressTime::TenSeconds);
    QCOMPARE(options.sound, Sound::Off);
    QCOMPARE(tableText(tables[indexOf(PressTime::Standard)]),
             QStringLiteral("Old:30 Ann:12 : : : : : : : :"));
    QCOMPARE(tableText(tables[indexOf(PressTime::FiveSeconds)]),
             QStringLiteral("Five:15 : : : : : : : : :"));
    QCOMPARE(tableText(tables[indexOf(PressTime::TenSeconds)]),
             QStringLiteral("Ten:20 Tan:10 : : : : : : : :"));
    QCOMPARE(tableText(tables[indexOf(PressTime::NoLimit)]),
             QStringLiteral("Free:40 : : : : : : : : :"));
}

// One row per time, named by its index in AllPressTimes.
void TestSettings::eachTimePerPressKeepsItsOwnTable_data()
{
    QTest::addColumn<PressTime>("time");
    for (PressTime time : AllPressTimes)
        QTest::newRow(qPrintable(QStringLiteral("time %1").arg(indexOf(time)))) << time;
}

void TestSettings::eachTimePerPressKeepsItsOwnTable()
{
    QFETCH(PressTime, time);

    // Every table full of scores of 50, but the one of this time, which another copy has begun.
    const QList<QByteArray> sections{"HighScores", "HighScores5s", "HighScores10s",
                                     "HighScoresNoLimit"};
    QByteArray text = "[Options]\nSound= 10\n";
    for (PressTime each : AllPressTimes) {
        // The other tables are full of 50s, where a score of 3 cannot go, so comparing them before
        // and after shows that the save touched only this time's section.
        text += each == time ? sectionText(sections[indexOf(each)], {"Other"}, {5})
                             : sectionText(sections[indexOf(each)], QStringList(10, "Full"),
                                           QList<int>(10, 50));
    }
    QVERIFY(writeBytes(path, text));
    HighScoreTables before = emptyHighScoreTables();
    loadSettings(path, before);

    // This copy's table of that time was loaded empty: a score of 3 makes it.
    HighScoreTable table(time);
    // The copy's own table of this time is empty, so a score of 3 gets a slot in it.
    const std::optional<PendingHighScore> entry = table.pendingEntryFor(3);
    QVERIFY(entry);
    const FileResult saved = saveNewHighScore(path, table, *entry, QStringLiteral("Mine"));
    QVERIFY2(saved.ok(), qPrintable(saved.reason()));
    QCOMPARE(table.pressTime(), time);
    // The saved table holds the other copy's 5 from the file above this copy's 3.
    QCOMPARE(tableText(table), QStringLiteral("Other:5 Mine:3 : : : : : : : :"));

    HighScoreTables after = emptyHighScoreTables();
    loadSettings(path, after);
    for (PressTime each : AllPressTimes) {
        if (each == time)
            QCOMPARE(after[indexOf(each)], table);
        else
            QCOMPARE(after[indexOf(each)], before[indexOf(each)]);
    }
}

void TestSettings::aLockLeftByACopyThatDiedDoesNotStopSaving()
{
    QObject children;
    // The child takes the lock and then aborts, leaving the lock file behind with a process id
    // that no longer runs.
    QProcess *crashed = startChild(lockHolderVariable, path + QStringLiteral(";crash"), &children);
    QVERIFY(crashed->waitForFinished(30000));
    QCOMPARE(crashed->exitStatus(), QProcess::CrashExit);
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".lock")));

    HighScoreTable table;
    const FileResult saved = saveNewHighScore(path, table, {0, 4}, QStringLiteral("Dee"));
    QVERIFY2(saved.ok(), qPrintable(saved.reason()));
    QCOMPARE(storedTable(path).displayName(0), QStringLiteral("Dee"));
    // The save takes over the stale lock and removes the lock file when it is done.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
}

void TestSettings::aCopyStuckHoldingTheLockMakesTheSaveFail()
{
    const QByteArray before = "[HighScores]\nName0=Ann\nScore0= 3\n";
    QVERIFY(writeBytes(path, before));
    QObject children;
    // This holder keeps the lock for 30 s, far longer than a save waits.
    QProcess *stuck = startChild(lockHolderVariable, path + QStringLiteral(";30000"), &children);
    // The save must start only once the holder has printed "locked"; before that the lock might
    // not be taken yet.
    QVERIFY(stuck->waitForReadyRead(30000));
    QCOMPARE(stuck->readLine().trimmed(), QByteArray("locked"));

    HighScoreTable table;
    loadSettings(path, table);
    const FileResult saved = saveNewHighScore(path, table, {0, 4}, QStringLiteral("Dee"));
    // The holder is killed only after the save has returned, so the lock was held for all of it.
    stuck->kill();
    stuck->waitForFinished();

    QVERIFY(!saved.ok());
    // The reason mentions the lock, the file is left as it was, and the table in memory still gets
    // the entry.
    QVERIFY2(saved.reason().contains(QLatin1String("locked")), qPrintable(saved.reason()));
    QCOMPARE(readBytes(path), before);
    // This run still shows the entry.
    QCOMPARE(tableText(table), QStringLiteral("Dee:4 Ann:3 : : : : : : : :"));
}

void TestSettings::aLockNobodyHoldsIsTakenOverWhateverItsFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty, its copy killed before it wrote its process") << "empty";
    QTest::newRow("another user's, of a copy that died two hours ago") << "foreign";
    QTest::newRow("another user's that we may not even read") << "unreadable";
}

// Each kind leaves a lock file that no process holds and checks that a save takes it over without
// waiting.
void TestSettings::aLockNobodyHoldsIsTakenOverWhateverItsFile()
{
    QFETCH(QString, kind);

    const QString lockPath = path + ".lock";
    const QByteArray lockName = QFile::encodeName(lockPath);
    if (kind == "empty") {
        QVERIFY(writeBytes(lockPath, QByteArray()));
    } else {
        // A lock as a copy leaves it when it dies: its process named in it, long gone.
        QObject children;
        // A child that takes the lock and aborts, so the lock file names a process that has ended.
        QProcess *crashed = startChild(lockHolderVariable, path + ";crash", &children);
        QVERIFY(crashed->waitForFinished(30000));
        QCOMPARE(crashed->exitStatus(), QProcess::CrashExit);
        QVERIFY(QFileInfo::exists(lockPath));
        // Left by root, or by another user; where this test may not give the file away, a mode
        // that forbids it to its owner as well.
        const bool givenAway = ::chown(lockName.constData(), 65534, 65534) == 0;
        const mode_t mode =
            kind == "unreadable" ? (givenAway ? 0600 : 0000) : (givenAway ? 0644 : 0444);
        QVERIFY(::chmod(lockName.constData(), mode) == 0);
        // Both times are set two hours back, for a lock that has been left for a long time.
        const struct timeval twoHoursAgo[2] = {{::time(nullptr) - 7200, 0},
                                               {::time(nullptr) - 7200, 0}};
        QVERIFY(::utimes(lockName.constData(), twoHoursAgo) == 0);
    }

    QElapsedTimer clock;
    clock.start();
    // As root the save runs in a child through setpriv, with every capability dropped, so the lock
    // file's mode binds it as it binds another user.
    if (runningAsRoot() && kind != "empty") {
        // Root opens any file whatever its mode: the save runs without that power.
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("setpriv is not installed");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // One save of 4 under the prefix "Dee", which the saver role writes as "Dee4", the same
        // name the direct save uses.
        env.insert(QString::fromLatin1(saverVariable), path + ";Dee;4;1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral("setpriv"), {"--inh-caps=-all", "--bounding-set=-all", "--",
                                                QCoreApplication::applicationFilePath()});
        QVERIFY(child.waitForFinished(30000));
        // A crash, or a status above the saver's own 0 and 1, means the program could not run that
        // way here; status 1 is a failed save and reaches the comparison below.
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() > 1)
            QSKIP("this test program cannot be run without root's powers here");
        QCOMPARE(child.exitCode(), 0);
    } else {
        HighScoreTable table;
        const FileResult saved = saveNewHighScore(path, table, {0, 4}, QStringLiteral("Dee4"));
        QVERIFY2(saved.ok(), qPrintable(saved.reason()));
    }
    // Nothing waits for a lock that nobody holds; the bound only has to tell no wait from the
    // seconds a wait for a stale lock took, also in a loaded sanitized build.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));

    QCOMPARE(storedTable(path).displayName(0), QStringLiteral("Dee4"));
    // The lock file is gone after the save, leaving only the settings file.
    QCOMPARE(entriesOf(dir->path()), QStringList{"TONNIX.INI"});
}

void TestSettings::aSaveWaitsASecondAtMostForACopyHoldingTheLock_data()
{
    // -1 keeps the lock for as long as the save runs.
    QTest::addColumn<int>("holdMs"); // -1: longer than anybody waits
    QTest::addColumn<bool>("saved");
    QTest::newRow("let go within the second") << 300 << true;
    QTest::newRow("held on") << -1 << false;
}

void TestSettings::aSaveWaitsASecondAtMostForACopyHoldingTheLock()
{
    QFETCH(int, holdMs);
    QFETCH(bool, saved);

    const QByteArray before = "[HighScores]\nName0=Ann\nScore0= 3\n";
    QVERIFY(writeBytes(path, before));
    // Another handle on the lock file holds the lock as another copy would: a handle that may
    // only read, as a copy of another user has.
    QVERIFY(writeBytes(path + ".lock", QByteArray()));
    // O_CLOEXEC keeps child processes from inheriting this handle, and with it the lock.
    const int holder = ::open(QFile::encodeName(path + ".lock").constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(holder >= 0);
    QVERIFY(::flock(holder, LOCK_EX | LOCK_NB) == 0);
    std::thread letGo;
    if (holdMs >= 0) {
        // Closing the handle releases the flock; the thread does it after holdMs while the save
        // waits.
        letGo = std::thread([holder, holdMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            ::close(holder);
        });
    }

    HighScoreTable table;
    loadSettings(path, table);
    QElapsedTimer clock;
    clock.start();
    const FileResult result = saveNewHighScore(path, table, {0, 4}, QStringLiteral("Dee"));
    const qint64 waited = clock.elapsed();
    // Without a thread the handle is closed only after the save, so the lock was held throughout.
    if (letGo.joinable())
        letGo.join();
    else
        ::close(holder);

    QCOMPARE(result.ok(), saved);
    // The window waits for the save: about a second for a copy that is busy, never the many
    // seconds of a copy that is stuck.
    QVERIFY2(waited < 3000, qPrintable(QStringLiteral("%1 ms").arg(waited)));
    if (saved) {
        QCOMPARE(tableText(storedTable(path)), QStringLiteral("Dee:4 Ann:3 : : : : : : : :"));
    } else {
        // A save that gives up has waited about a second first.
        QVERIFY2(waited >= 900, qPrintable(QStringLiteral("%1 ms").arg(waited)));
        QVERIFY2(result.reason().contains(QLatin1String("locked")), qPrintable(result.reason()));
        QCOMPARE(readBytes(path), before);
    }
    // Whether or not the file was written, the table in memory shows the new entry.
    QCOMPARE(tableText(table), QStringLiteral("Dee:4 Ann:3 : : : : : : : :"));
}

void TestSettings::optionsSavedByTheLastCopyToCloseWinAndKeepTheTable()
{
    HighScoreTable copyA;
    HighScoreTable copyB;
    // A and B start with empty tables; A saves 6 and closes, writing its options.
    QVERIFY(saveNewHighScore(path, copyA, {0, 6}, QStringLiteral("Alpha")).ok());
    QVERIFY(saveOptions(path, {false, Sound::Off}).ok()); // A closes
    // B's empty table would put 2 at slot 0, but against the file it goes below A's 6.
    QVERIFY(saveNewHighScore(path, copyB, {0, 2}, QStringLiteral("Bravo")).ok());
    QVERIFY(saveOptions(path, {true, Sound::On}).ok()); // B closes last

    HighScoreTable table;
    const StoredOptions options = loadSettings(path, table);
    // The options are those of the last copy to close, and saving them did not drop either entry
    // from the table.
    QCOMPARE(options.sound, Sound::On);
    QVERIFY(options.animatedBorders);
    QCOMPARE(tableText(table), QStringLiteral("Alpha:6 Bravo:2 : : : : : : : :"));
}

void TestSettings::withoutFlockTheLockFileItselfKeepsCopiesApart_data()
{
    // "" means no lock file; "ended" and "running" write a process id to it, and "elsewhere" an id
    // with another host name.
    QTest::addColumn<QString>("lockFile"); // what is at the lock's name before the copies start
    QTest::addColumn<bool>("saved");
    QTest::newRow("nothing: copies at once") << "" << true;
    QTest::newRow("left by a copy that ended") << "ended" << true;
    QTest::newRow("held by a copy that runs") << "running" << false;
    QTest::newRow("held by a copy on another machine") << "elsewhere" << false;
}

// Every copy runs with flock failing, so only the lock file's contents, a process id and perhaps a
// host name, tell whether another copy holds the lock.
void TestSettings::withoutFlockTheLockFileItselfKeepsCopiesApart()
{
    QFETCH(QString, lockFile);
    QFETCH(bool, saved);
    QVERIFY2(QFileInfo::exists(flockFailsLibrary()), qPrintable(flockFailsLibrary()));

    const QByteArray before = "[HighScores]\nName0=Ann\nScore0= 30\n";
    QVERIFY(writeBytes(path, before));
    if (lockFile == "ended") {
        // A process that has ended: a child of ours, waited for.
        QProcess ended;
        // The id of a process that has ended and been waited for, so no process of that id runs at
        // once after it.
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForStarted(30000));
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished(30000));
        QVERIFY(writeBytes(path + ".lock", QByteArray::number(pid) + '\n'));
    } else if (lockFile == "running") {
        // This test's own id, which runs for the whole case; written without a line end.
        QVERIFY(writeBytes(path + ".lock", QByteArray::number(QCoreApplication::applicationPid())));
    } else if (lockFile == "elsewhere") {
        // Whether that process runs cannot be known here; no process of this machine has its id.
        QVERIFY(writeBytes(path + ".lock", "2147483646 some-other-machine\n"));
    }

    QObject children;
    QList<QProcess *> copies;
    // Three copies at once only with no lock file, to check that they keep each other apart;
    // otherwise one copy meets the lock file left before it.
    const int copyCount = lockFile.isEmpty() ? 3 : 1;
    for (int copy = 0; copy < copyCount; ++copy) {
        copies << startChild(saverVariable,
                             QStringLiteral("%1;C%2_;%3;3").arg(path).arg(copy).arg(1 + 3 * copy),
                             &children, true);
    }
    for (QProcess *copy : copies) {
        QVERIFY(copy->waitForFinished(60000));
        QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        // A save that could not take the lock says so; none goes ahead without it.
        QCOMPARE(copy->exitCode(), saved ? 0 : 1);
    }
    // Ann's 30 and the nine copies' scores fill all ten slots, so no save was lost.
    if (lockFile.isEmpty()) {
        QCOMPARE(tableText(storedTable(path)),
                 QStringLiteral("Ann:30 C2_9:9 C2_8:8 C2_7:7 C1_6:6 C1_5:5 C1_4:4 C0_3:3 C0_2:2 "
                                "C0_1:1"));
    } else if (saved) {
        QCOMPARE(tableText(storedTable(path)),
                 QStringLiteral("Ann:30 C0_3:3 C0_2:2 C0_1:1 : : : : : :"));
    } else {
        QCOMPARE(readBytes(path), before);
    }
    // A lock file that another copy holds stays; one that was taken over is removed after the
    // save.
    QCOMPARE(QFileInfo::exists(path + ".lock"), !saved);
}

void TestSettings::whateverIsAtTheLocksNameNothingHangsAndNothingElseIsWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saved");
    // The first four kinds let the save go ahead; the last two cannot be cleared away, and the
    // save fails and names the lock file.
    QTest::newRow("a FIFO") << "fifo" << true;
    QTest::newRow("an empty folder") << "folder" << true;
    QTest::newRow("a second name of another file") << "hardlink" << true;
    QTest::newRow("a link to another file") << "symlink" << true;
    QTest::newRow("a folder with files in it: the save says why") << "fullfolder" << false;
    QTest::newRow("another user's FIFO in a shared folder: the save says why")
        << "othersfifo" << false;
}

void TestSettings::whateverIsAtTheLocksNameNothingHangsAndNothingElseIsWritten()
{
    QFETCH(QString, kind);
    QFETCH(bool, saved);

    // The settings file sits in a folder of its own, while notes.txt outside it is the file that a
    // lock written through a link or second name would change.
    const QString folder = dir->filePath("shared");
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + "/TONNIX.INI";
    const QString lockPath = file + ".lock";
    const QByteArray lockName = QFile::encodeName(lockPath);
    const QString other = dir->filePath("notes.txt");
    const QByteArray otherText = "the player's own notes\n";
    QVERIFY(writeBytes(other, otherText));
    QVERIFY(writeBytes(file, "[HighScores]\nName0=Ann\nScore0= 3\n"));
    if (kind == "fifo" || kind == "othersfifo") {
        // A FIFO, whose plain open would block until somebody opens its other end.
        QVERIFY(::mkfifo(lockName.constData(), 0666) == 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(lockPath));
    } else if (kind == "fullfolder") {
        QVERIFY(QDir().mkdir(lockPath));
        QVERIFY(writeBytes(lockPath + "/kept", otherText));
    } else if (kind == "hardlink") {
        // A hard link: the lock's name is a second name of notes.txt.
        QVERIFY(::link(QFile::encodeName(other).constData(), lockName.constData()) == 0);
    } else if (kind == "symlink") {
        QVERIFY(QFile::link(other, lockPath));
    }
    if (kind == "othersfifo") {
        // A folder with the sticky bit that everybody may write, as /tmp: the FIFO's owner alone
        // may remove it.
        if (!isSystemRoot())
            QSKIP("only the system's root can make a file of another user");
        // The FIFO first gets another id. After handOver the ids are set once more, so the FIFO
        // ends another user's and the sticky, world-writable shared folder ends root's.
        QVERIFY(::lchown(lockName.constData(), 12345, 12345) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
        QVERIFY(handOver(dir->path()) && ::lchown(lockName.constData(), 12345, 12345) == 0
                && ::lchown(QFile::encodeName(folder).constData(), 0, 0) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir->path()).constData(), 0755) == 0);
    }

    // Loads, saves with a stopwatch running, and checks the outcome. It runs directly, or as an
    // ordinary user for the other user's FIFO.
    auto save = [&] {
        HighScoreTable table;
        loadSettings(file, table);
        QElapsedTimer clock;
        clock.start();
        const FileResult result = saveNewHighScore(file, table, {0, 4}, QStringLiteral("Dee"));
        // No wait at all: a FIFO opened to wait for a writer would never return.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QVERIFY2(result.ok() == saved, qPrintable(result.reason()));
        if (saved) {
            QCOMPARE(tableText(storedTable(file)), QStringLiteral("Dee:4 Ann:3 : : : : : : : :"));
            // After a successful save nothing is left at the lock's name, not even a dangling
            // link.
            QVERIFY(!QFileInfo::exists(lockPath) && !QFileInfo(lockPath).isSymLink());
        } else {
            // A failed save names the lock file in its reason and leaves the table on disk as it
            // was.
            QVERIFY2(result.reason().contains(QLatin1String("TONNIX.INI.lock")),
                     qPrintable(result.reason()));
            QCOMPARE(tableText(storedTable(file)), QStringLiteral("Ann:3 : : : : : : : : :"));
        }
        // The other file is unchanged, so nothing was written through the hard link or the
        // symbolic link.
        QCOMPARE(readBytes(other), otherText);
        if (kind == "fullfolder")
            QCOMPARE(readBytes(lockPath + "/kept"), otherText);
    };
    if (kind == "othersfifo") {
        // runAsOrdinaryUser returns the text of a failed check, empty when every check in `save`
        // passed.
        const QString failed = runAsOrdinaryUser(save);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    } else {
        save();
    }
}

void TestSettings::aLinkIsFollowedOnlyWhereItCanBeTrusted_data()
{
    QTest::addColumn<bool>("sharedFolder"); // everybody may write it, as /tmp
    // "folder owner" gives the link to the owner of the shared folder, who may change anything in
    // it.
    QTest::addColumn<QString>("linkOwner"); // "player", "other" or "folder owner"
    QTest::addColumn<bool>("followed");
    QTest::newRow("the player's own link in their own folder") << false << "player" << true;
    QTest::newRow("the player's own link in a shared folder") << true << "player" << true;
    QTest::newRow("another user's link in a shared folder") << true << "other" << false;
    QTest::newRow("the shared folder's owner's link") << true << "folder owner" << true;
}

void TestSettings::aLinkIsFollowedOnlyWhereItCanBeTrusted()
{
    QFETCH(bool, sharedFolder);
    QFETCH(QString, linkOwner);
    QFETCH(bool, followed);

    // Another user's link (and a shared folder of another user) can only be made by root; the
    // save then runs as an ordinary user, the player.
    const bool asPlayer = isSystemRoot();
    if (!asPlayer && (linkOwner != "player" || sharedFolder))
        QSKIP("only the system's root can make files of other users");
    const uid_t player = asPlayer ? ordinaryUser().uid : ::getuid();
    // A shared folder belongs to an id that is neither the player's nor the other link owner's,
    // 12345.
    const uid_t folderOwner = sharedFolder ? 12346 : player;
    const uid_t owner =
        linkOwner == "player" ? player : (linkOwner == "other" ? 12345 : folderOwner);

    // The player's file that the link points to, kept in a folder of their own.
    const QString dotfile = dir->filePath("home/dotfile.ini");
    QVERIFY(QDir().mkpath(dir->filePath("home")));
    const QByteArray original = "; the player's own\n[Options]\nSound= 11\n";
    QVERIFY(writeBytes(dotfile, original));
    const QString folder = dir->filePath("game");
    QVERIFY(QDir().mkdir(folder));
    const QString link = folder + "/TONNIX.INI";
    // The link is named like the settings file and points to the player's own file in another
    // folder.
    QVERIFY(QFile::link(dotfile, link));
    if (asPlayer) {
        QVERIFY(handOver(dir->path()));
        QVERIFY(::chmod(QFile::encodeName(dir->path()).constData(), 0755) == 0);
        QVERIFY(::lchown(QFile::encodeName(folder).constData(), folderOwner, folderOwner) == 0);
        QVERIFY(::lchown(QFile::encodeName(link).constData(), owner, owner) == 0);
    }
    // The mode is set after the ownership; 01777 makes the folder world-writable with the sticky
    // bit.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), sharedFolder ? 01777 : 0755) == 0);

    auto save = [&] {
        const FileResult result = saveOptions(link, {true, Sound::On});
        QVERIFY2(result.ok() == followed, qPrintable(result.reason()));
        // A save through the link never replaces the link itself.
        QVERIFY(QFileInfo(link).isSymLink());
        HighScoreTable table;
        const StoredOptions read = loadSettings(link, table);
        if (followed) {
            // Followed: only the sound value changes in the target, and the missing AniBorders key
            // is appended.
            QCOMPARE(readBytes(dotfile),
                     QByteArray(original).replace("Sound= 11", "Sound= 10") + "AniBorders=-1\n");
        } else {
            QVERIFY2(result.reason().contains(QLatin1String("link")), qPrintable(result.reason()));
            QCOMPARE(readBytes(dotfile), original);
            // Nor is it read: the game starts from the defaults (the file says sound off).
            QCOMPARE(read.sound, Sound::On);
            // Nothing is created in the folder either, such as a file in the link's place or a
            // lock.
            QCOMPARE(entriesOf(folder), QStringList{"TONNIX.INI"});
        }
    };
    if (asPlayer) {
        const QString failed = runAsOrdinaryUser(save);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    } else {
        save();
    }
}

void TestSettings::aFailedSaveSaysWhyAndLeavesTheFileWhole_data()
{
    QTest::addColumn<QString>("kind");
    // A piece of text that the reason of each failed save must contain.
    QTest::addColumn<QString>("reason");

    QTest::newRow("read-only file") << "readonly"
                                    << "The file is read-only";
    QTest::newRow("file without read permission") << "unreadable"
                                                  << "Permission denied";
    QTest::newRow("directory named TONNIX.INI") << "directory"
                                                << "Is a directory";
    QTest::newRow("a file where the folder should be") << "fileasdir"
                                                       << "could not be made";
    QTest::newRow("too large to be a settings file") << "huge"
                                                     << "File too large";
    QTest::newRow("link to a file that does not exist") << "dangling"
                                                        << "which does not exist";
    QTest::newRow("disk full") << "full"
                               << "No space left on device";
    QTest::newRow("room for the lock, not for the file") << "nearlyfull"
                                                         << "No space left on device";
    QTest::newRow("room for half the file") << "halffull"
                                            << "No space left on device";
    QTest::newRow("read-only file system") << "readonlydisk"
                                           << "Read-only file system";
}

void TestSettings::aFailedSaveSaysWhyAndLeavesTheFileWhole()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QByteArray original = "; keep me\r\n[Options]\r\nSound= 11\r\nAniBorders= 0\r\n"
                          "[HighScores]\r\nName0=Ann      \r\nScore0= 7\r\n";
    std::unique_ptr<SmallDisk> disk;
    QString folder = dir->path();
    QString target = path;
    // Every kind that ends in "full", and the read-only disk, works on a small disk of its own,
    // where the file system runs out of room or refuses writes.
    if (kind.endsWith(QLatin1String("full")) || kind == "readonlydisk") {
        disk = std::make_unique<SmallDisk>(16);
        if (!disk->isValid())
            QSKIP(qPrintable(disk->error()));
        folder = disk->path();
        target = disk->filePath("TONNIX.INI");
        if (kind == "halffull") // three pages of comments the new file must carry along
            original.prepend("; " + QByteArray(3 * SmallDisk::Page, 'x') + "\r\n");
        QVERIFY(writeBytes(target, original));
        if (kind == "readonlydisk")
            QVERIFY(disk->makeReadOnly());
        else
            QVERIFY(disk->fill(kind == "full" ? 0 : kind == "nearlyfull" ? 1 : 2));
    } else if (kind == "readonly") {
        QVERIFY(writeBytes(path, original));
        // Read permission for everybody, write permission for nobody.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    } else if (kind == "unreadable") {
        TONNIX_AS_ORDINARY_USER(dir->path(), aFailedSaveSaysWhyAndLeavesTheFileWhole());
        QVERIFY(writeBytes(path, original));
        // Write permission only: the file cannot be read, so it cannot be rewritten with its other
        // keys kept.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (kind == "directory") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "fileasdir") {
        QVERIFY(writeBytes(path, original));
        // The path is a regular file, and the target lies below it, so its folder cannot be made.
        target = path + "/TONNIX.INI";
    } else if (kind == "huge") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(ProfileFile::MaxFileSize + 1)); // sparse, costs no disk
    } else if (kind == "dangling") {
        // The link points into a folder that does not exist.
        QVERIFY(QFile::link(dir->filePath("elsewhere/TONNIX.INI"), path));
    }
    const QStringList filesBefore = entriesOf(folder);
    // For fileasdir the stat is of the file in the way, since the target itself never exists.
    const struct stat before = statOf(kind == "fileasdir" ? path : target);

    // Both kinds of save are tried against the same bad file, the score save after a load.
    const FileResult options = saveOptions(target, {true, Sound::On});
    HighScoreTable table;
    loadSettings(target, table);
    const HighScoreTable loaded = table;
    const FileResult score = saveNewHighScore(target, table, {0, 9}, QStringLiteral("Zed"));

    for (const FileResult &result : {options, score}) {
        QVERIFY(!result.ok());
        QVERIFY2(result.reason().contains(reason), qPrintable(result.reason()));
    }
    // The player still sees the new entry in this run's table.
    HighScoreTable expected = loaded;
    expected.insert(0, 9, QStringLiteral("Zed"));
    QCOMPARE(table, expected);

    // Nothing left behind, nothing replaced.
    QCOMPARE(entriesOf(folder), filesBefore);
    const struct stat after = statOf(kind == "fileasdir" ? path : target);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    // The save does not create the folder that the dangling link points into.
    if (kind == "dangling")
        QVERIFY(!QFileInfo::exists(dir->filePath("elsewhere")));
    // Contents are compared only for regular files, leaving out the oversized one.
    if (S_ISREG(before.st_mode) && kind != "huge") {
        if (kind == "unreadable")
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QCOMPARE(readBytes(kind == "fileasdir" ? path : target), original);
    }
}

void TestSettings::aSaveKeepsTheFilesOwnerAndMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");

    QTest::newRow("private file") << 0600 << false;
    QTest::newRow("shared with the group") << 0664 << false;
    QTest::newRow("another user's file, group may read") << 0640 << true;
    QTest::newRow("another user's file, group may write") << 0660 << true;
}

void TestSettings::aSaveKeepsTheFilesOwnerAndMode()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);

    QVERIFY(writeBytes(path, "[Options]\nSound= 10\n"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    if (otherOwner) {
        if (!isSystemRoot())
            QSKIP("only the system's root can give a file to another user; this run is a user's");
        // The file is given to other ids, so the save must keep an owner and group that are not
        // its own.
        QVERIFY(::chown(QFile::encodeName(path).constData(), 4321, 4322) == 0);
    }
    const struct stat before = statOf(path);

    HighScoreTable table;
    QVERIFY(saveOptions(path, {false, Sound::Off}).ok());
    QVERIFY(statOf(path).st_ino != before.st_ino); // replaced, not written over
    QVERIFY(saveNewHighScore(path, table, {0, 3}, QStringLiteral("Kim")).ok());

    const struct stat after = statOf(path);
    // The new file has the old mode, owner and group.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QVERIFY(readBytes(path).startsWith("[Options]\nSound= 11\nAniBorders= 0\n"));
    QCOMPARE(storedTable(path).displayName(0), QStringLiteral("Kim"));
}

void TestSettings::aSaveThroughALinkReplacesTheFileItPointsTo()
{
    QVERIFY(QDir().mkdir(dir->filePath("real")));
    const QString real = dir->filePath("real/settings.ini");
    QVERIFY(writeBytes(real, "[Options]\nSound= 10\n"));
    // 0640 on the target, which the saves must keep.
    QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
    QVERIFY(QFile::link(real, path));

    HighScoreTable table;
    QVERIFY(saveOptions(path, {true, Sound::Off}).ok());
    // One options save and one score save, both through the link.
    QVERIFY(saveNewHighScore(path, table, {0, 3}, QStringLiteral("Lin")).ok());

    QVERIFY(QFileInfo(path).isSymLink());
    // The link still points to the same target, whose contents and mode the save replaced and
    // kept.
    QCOMPARE(QFileInfo(path).symLinkTarget(), real);
    QCOMPARE(statOf(real).st_mode & 07777, mode_t(0640));
    QVERIFY(readBytes(real).startsWith("[Options]\nSound= 11\nAniBorders=-1\n"));
    QCOMPARE(storedTable(path).displayName(0), QStringLiteral("Lin"));
    // No temporary file is left beside the target.
    QCOMPARE(entriesOf(dir->filePath("real")), QStringList{"settings.ini"});
}

void TestSettings::aFileWhoseOwnerCannotBeKeptIsLeftAlone()
{
    // A file of root's that anybody may write, in a folder anybody may write: a normal user
    // could replace it, but the new file would be the user's.
    if (!isSystemRoot())
        QSKIP("only the system's root can make a file of another user; this run is a user's");
    QTemporaryDir shared(QStringLiteral("/tmp/tonnix-shared-XXXXXX"));
    QVERIFY(shared.isValid());
    // 0777 without the sticky bit, so an ordinary user can replace the file in this folder.
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0777) == 0);
    const QString file = shared.filePath("TONNIX.INI");
    const QByteArray original = "[Options]\nSound= 10\n";
    QVERIFY(writeBytes(file, original));
    // A root-owned file that anybody may write.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
    const struct stat before = statOf(file);

    // Both saves run as an ordinary user, and both must refuse the file because the replacement
    // could not keep root as its owner.
    const QString failed = runAsOrdinaryUser([&] {
        HighScoreTable table;
        const FileResult saved = saveOptions(file, {false, Sound::Off});
        const FileResult scored = saveNewHighScore(file, table, {0, 5}, QStringLiteral("Eve"));
        for (const FileResult &result : {saved, scored}) {
            QVERIFY(!result.ok());
            QVERIFY2(result.reason().contains(QLatin1String("owner could not be kept")),
                     qPrintable(result.reason()));
        }
    });
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const struct stat after = statOf(file);
    // Same inode, still root's, same bytes, and nothing left beside it.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, uid_t(0));
    QCOMPARE(readBytes(file), original);
    QCOMPARE(entriesOf(shared.path()), QStringList{"TONNIX.INI"});
}

void TestSettings::savingCreatesTheConfigurationDirectory()
{
    // Neither the "config" folder nor the one below it exists; the save makes both.
    const QString nested = dir->filePath("config/example.norvane.Tonnix/TONNIX.INI");
    QVERIFY(saveOptions(nested, {false, Sound::Off}).ok());
    QCOMPARE(readBytes(nested), QByteArray("[Options]\nSound= 11\nAniBorders= 0\n"));
}

void TestSettings::theFileLivesBesideTheProgramWhenItsFolderCanBeWritten_data()
{
    // Rows of what is done to the program folder, and whether the file is expected beside the
    // program rather than in the configuration folder.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("beside");

    QTest::newRow("writable program folder") << "writable" << true;
    QTest::newRow("missing program folder") << "missing" << false;
    QTest::newRow("read-only program folder") << "readonly" << false;
    QTest::newRow("read-only folder, writable file there") << "writablefile" << false;
    QTest::newRow("no configuration folder known") << "noconfig" << true;
}

// The two-argument settingsFilePath takes the program folder and the configuration folder and
// returns the file's path in one of them.
void TestSettings::theFileLivesBesideTheProgramWhenItsFolderCanBeWritten()
{
    QFETCH(QString, kind);
    QFETCH(bool, beside);

    QString programDir = dir->filePath("bin");
    QString configDir = dir->filePath("config");
    QVERIFY(QDir().mkdir(programDir));
    std::unique_ptr<SmallDisk> disk;
    if (kind == "missing") {
        programDir = dir->filePath("nowhere");
    } else if (kind == "readonly" || kind == "writablefile") {
        // Root may write into a folder whatever its mode, so a small disk made read-only plays the
        // read-only folder.
        if (runningAsRoot()) {
            // Root writes into any folder but one on a read-only file system.
            disk = std::make_unique<SmallDisk>(4);
            if (!disk->isValid())
                QSKIP(qPrintable(disk->error()));
            programDir = disk->path();
        }
        // A writable settings file inside a folder that cannot be written does not keep the file
        // beside the program.
        if (kind == "writablefile")
            QVERIFY(writeBytes(programDir + "/TONNIX.INI", "[Options]\n"));
        if (disk)
            QVERIFY(disk->makeReadOnly());
        else
            QVERIFY(
                QFile::setPermissions(programDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (kind == "noconfig") {
        // No configuration folder at all: the program folder is chosen even though it does not
        // exist.
        programDir = dir->filePath("nowhere");
        configDir.clear();
    }

    const QString chosen = settingsFilePath(programDir, configDir);
    // Write permission goes back to "bin" so the temporary folder can be removed with what it
    // holds.
    QFile::setPermissions(dir->filePath("bin"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(chosen, (beside ? programDir : configDir) + "/TONNIX.INI");
}

void TestSettings::theFirstStartInTheConfigurationFolderTakesTheScoresAlong_data()
{
    QTest::addColumn<QString>("kind");
    // "config" expects the configuration folder's file, "beside" the file next to the program.
    QTest::addColumn<QString>("chosen"); // "config" or "beside"
    QTest::addColumn<QByteArray>("configText");

    const QByteArray old = "[Options]\r\nSound= 11\r\n[HighScores]\r\nName0=Ann      \r\n"
                           "Score0= 12\r\n";
    QTest::newRow("first start: a copy of the file beside the program") << "first"
                                                                        << "config" << old;
    QTest::newRow("later starts: the configuration folder's own file")
        << "later"
        << "config" << QByteArray("[HighScores]\nName0=Bob\nScore0= 3\n");
    QTest::newRow("nothing beside the program") << "nothing"
                                                << "config" << QByteArray();
    QTest::newRow("no copy can be made: the file beside the program") << "nocopy"
                                                                      << "beside" << QByteArray();
    QTest::newRow("a file beside the program that cannot be read holds nothing to keep")
        << "unreadable"
        << "config" << QByteArray();
}

// prepareSettingsFile chooses the file like settingsFilePath, and on the first start in the
// configuration folder copies the file found beside the program there.
void TestSettings::theFirstStartInTheConfigurationFolderTakesTheScoresAlong()
{
    QFETCH(QString, kind);
    QFETCH(QString, chosen);
    QFETCH(QByteArray, configText);

    if (kind == "unreadable")
        TONNIX_AS_ORDINARY_USER(dir->path(),
                                theFirstStartInTheConfigurationFolderTakesTheScoresAlong());
    // A program folder that cannot be written: a read-only small disk for root, a read-only
    // folder for everybody else.
    std::unique_ptr<SmallDisk> disk;
    QString programDir = dir->filePath("bin");
    // Where permission bits are ignored, a read-only small disk is the only way to have a program
    // folder that cannot be written.
    if (ignoresPermissions()) {
        disk = std::make_unique<SmallDisk>(4);
        if (!disk->isValid())
            QSKIP(qPrintable(disk->error()));
        programDir = disk->path();
    } else {
        QVERIFY(QDir().mkdir(programDir));
    }
    const QByteArray old = "[Options]\r\nSound= 11\r\n[HighScores]\r\nName0=Ann      \r\n"
                           "Score0= 12\r\n";
    const QString beside = programDir + "/TONNIX.INI";
    if (kind != "nothing")
        QVERIFY(writeBytes(beside, old));
    if (kind == "unreadable")
        QVERIFY(QFile::setPermissions(beside, QFileDevice::WriteOwner));
    if (disk)
        QVERIFY(disk->makeReadOnly());
    else
        QVERIFY(QFile::setPermissions(programDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    QString configDir = dir->filePath("config");
    if (kind == "later") {
        QVERIFY(QDir().mkdir(configDir));
        QVERIFY(writeBytes(configDir + "/TONNIX.INI", configText));
    } else if (kind == "nocopy") {
        // A regular file where the configuration folder should be, so the folder below it cannot
        // be made and the file stays beside the program.
        QVERIFY(writeBytes(configDir, "a file where the folder should be"));
        configDir += "/tonnix";
    }
    const QString config = configDir + "/TONNIX.INI";

    const QString path = prepareSettingsFile(programDir, configDir);

    QCOMPARE(path, chosen == "config" ? config : beside);
    // The copy is byte for byte, CR LF included, and only on a first start with a readable file.
    if (kind == "nocopy" || kind == "nothing" || kind == "unreadable")
        QVERIFY(!QFileInfo::exists(config));
    else
        QCOMPARE(readBytes(config), configText);
    // The file the game reads is the one it will write.
    if (kind == "first")
        QCOMPARE(storedTable(path).displayName(0), QStringLiteral("Ann"));
    // Write permission goes back to the program folder so the temporary folder can be removed.
    if (!disk)
        QFile::setPermissions(programDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
}

void TestSettings::anInstalledProgramKeepsItsFileInTheConfigurationFolder_data()
{
    // No folders are made: the four-argument settingsFilePath decides from the paths and the
    // writable flag alone.
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("installDir");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("beside");

    const QString install = "/opt/tonnix/bin";
    QTest::newRow("build tree") << "/home/ann/tonnix/build" << install << true << true;
    QTest::newRow("build tree that cannot be written")
        << "/home/ann/tonnix/build" << install << false << false;
    QTest::newRow("install folder, writable as for root") << install << install << true << false;
    // A differently spelled install folder still counts as the same folder.
    QTest::newRow("install folder named another way")
        << install << "/opt/tonnix/lib/../bin/" << true << false;
    // A folder below the install folder is not the install folder and is used when it can be
    // written.
    QTest::newRow("a folder below the install folder")
        << install + "/old" << install << true << true;
    QTest::newRow("games folder of the package, as root")
        << "/usr/games" << install << true << false;
    QTest::newRow("programs folder, as root") << "/usr/bin" << install << true << false;
    QTest::newRow("local games folder") << "/usr/local/games" << install << true << false;
    QTest::newRow("local programs folder") << "/usr/local/bin"
                                           << "" << true << false;
    // A relative install folder is not compared, so the program folder counts as not installed.
    QTest::newRow("a relative install folder means nothing")
        << QDir::currentPath() << "." << true << true;
}

// An installed program keeps its file in the configuration folder even when its own folder can be
// written; a build tree stays beside the program only while it can be written.
void TestSettings::anInstalledProgramKeepsItsFileInTheConfigurationFolder()
{
    QFETCH(QString, programDir);
    QFETCH(QString, installDir);
    QFETCH(bool, writable);
    QFETCH(bool, beside);

    const QString configDir = "/home/ann/.config/tonnix";
    QCOMPARE(settingsFilePath(programDir, installDir, writable, configDir),
             (beside ? programDir : configDir) + "/TONNIX.INI");
    // Only a program that has no configuration folder to go to stays beside itself.
    QCOMPARE(settingsFilePath(programDir, installDir, writable, QString()),
             programDir + "/TONNIX.INI");
}

void TestSettings::aFileBesideAnInstalledProgramIsNobodysToTakeAlong()
{
    // Root ran the installed game once, and an older version wrote its file beside the program.
    const QString installDir = dir->filePath("bin");
    QVERIFY(QDir().mkdir(installDir));
    QVERIFY(writeBytes(installDir + "/TONNIX.INI",
                       "[Options]\nSound= 11\n[HighScores]\nName0=root\nScore0= 50\n"));
    const QString configDir = dir->filePath("config");

    // The program folder is the install folder, so the file found there is not copied to the
    // configuration folder.
    const QString chosen = prepareSettingsFile(installDir, installDir, configDir);

    QCOMPARE(chosen, configDir + "/TONNIX.INI");
    QVERIFY(!QFileInfo::exists(chosen));
    HighScoreTable table;
    // The configuration file does not exist yet, so the game starts from the defaults rather than
    // the scores found beside the program.
    QCOMPARE(loadSettings(chosen, table).sound, Sound::On);
    QCOMPARE(scoresOf(table), zeros);
}

void TestSettings::theConfigurationFolderFollowsOnlyAnAbsoluteXdgConfigHome_data()
{
    // "<dir>" is replaced by the temporary folder before use.
    QTest::addColumn<QString>("configHome"); // "<dir>" stands for a temporary folder
    QTest::addColumn<QString>("expected");   // below the home folder when relative

    QTest::newRow("not set") << QString() << ".config";
    QTest::newRow("absolute") << "<dir>/elsewhere"
                              << "<dir>/elsewhere";
    QTest::newRow("relative, which the XDG rules say to ignore") << "relative/config"
                                                                 << ".config";
    QTest::newRow("relative to the current folder") << "./config"
                                                    << ".config";
}

void TestSettings::theConfigurationFolderFollowsOnlyAnAbsoluteXdgConfigHome()
{
    QFETCH(QString, configHome);
    QFETCH(QString, expected);

    // HOME and XDG_CONFIG_HOME are saved first and put back right after the call, so later cases
    // see the environment unchanged.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    const bool hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QString home = dir->filePath("home");
    QVERIFY(QDir().mkdir(home));
    qputenv("HOME", QFile::encodeName(home));
    configHome.replace("<dir>", dir->path());
    // A null row leaves XDG_CONFIG_HOME unset.
    if (configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));

    const QString folder = configurationFolder();

    qputenv("HOME", oldHome);
    if (hadConfigHome)
        qputenv("XDG_CONFIG_HOME", oldConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    expected.replace("<dir>", dir->path());
    // A relative expected value is taken below the temporary home folder.
    if (QDir::isRelativePath(expected))
        expected = home + "/" + expected;
    // The application's name is the last part of the folder.
    QCOMPARE(folder, expected + "/" + QCoreApplication::applicationName());
}

void TestSettings::anUnusableHomeGivesWayToTheAccountsHome_data()
{
    // A null row leaves HOME unset; an empty row sets it to an empty value.
    QTest::addColumn<QString>("home"); // null: not set
    QTest::addColumn<bool>("used");
    QTest::newRow("absolute") << dir->filePath("home") << true;
    QTest::newRow("relative") << "players/ann" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not set") << QString() << false;
}

void TestSettings::anUnusableHomeGivesWayToTheAccountsHome()
{
    QFETCH(QString, home);
    QFETCH(bool, used);

    const QByteArray oldHome = qgetenv("HOME");
    const bool hadHome = qEnvironmentVariableIsSet("HOME");
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    const bool hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // Without XDG_CONFIG_HOME the folder is built from the home folder and ".config".
    qunsetenv("XDG_CONFIG_HOME");
    if (home.isNull())
        qunsetenv("HOME");
    else
        qputenv("HOME", QFile::encodeName(home));

    const QString folder = configurationFolder();

    if (hadHome)
        qputenv("HOME", oldHome);
    else
        qunsetenv("HOME");
    if (hadConfigHome)
        qputenv("XDG_CONFIG_HOME", oldConfigHome);
    // A HOME that is relative, empty or unset gives way to the home folder of the account running
    // the test.
    const passwd *account = ::getpwuid(::getuid());
    QVERIFY(account && account->pw_dir);
    const QString expected = used ? home : QFile::decodeName(account->pw_dir);
    QCOMPARE(folder, expected + "/.config/" + QCoreApplication::applicationName());
}

void TestSettings::aCopyInstalledUnderAnyPrefixKeepsItsFileInTheConfigurationFolder_data()
{
    // Paths are relative to the temporary folder and are made there.
    QTest::addColumn<QString>("programDir"); // below the test's folder
    QTest::addColumn<QString>("dataDir");    // made there too; empty for none
    QTest::addColumn<bool>("beside");

    // bin or games next to a share folder with the game's own data marks an install under a
    // prefix.
    QTest::newRow("bin under a custom prefix") << "prefix/bin"
                                               << "prefix/share/tonnix" << false;
    QTest::newRow("games under a custom prefix") << "prefix/games"
                                                 << "prefix/share/tonnix" << false;
    QTest::newRow("bin with no data installed") << "prefix/bin"
                                                << "" << true;
    // A share folder of another name does not mark an install, nor does the data beside a folder
    // other than bin or games.
    QTest::newRow("bin beside some other game's data") << "prefix/bin"
                                                       << "prefix/share/other" << true;
    QTest::newRow("a build tree") << "tonnix/build/app"
                                  << "" << true;
    QTest::newRow("another folder under a prefix with the data") << "prefix/libexec"
                                                                 << "prefix/share/tonnix" << true;
}

void TestSettings::aCopyInstalledUnderAnyPrefixKeepsItsFileInTheConfigurationFolder()
{
    QFETCH(QString, programDir);
    QFETCH(QString, dataDir);
    QFETCH(bool, beside);

    const QString program = dir->filePath(programDir);
    QVERIFY(QDir().mkpath(program));
    if (!dataDir.isEmpty())
        QVERIFY(QDir().mkpath(dir->filePath(dataDir)));
    const QString config = dir->filePath("config");
    // The folder can be written, as when root runs the copy: only an install keeps it from being
    // used.
    const QString file =
        settingsFilePath(program, QStringLiteral("/opt/elsewhere/bin"), true, config);
    QCOMPARE(file, (beside ? program : config) + "/TONNIX.INI");
}

int main(int argc, char *argv[])
{
    // The application object comes first; startChild uses applicationFilePath() to start this same
    // program.
    QCoreApplication app(argc, argv);
    // A child started with a role variable does its part and exits with its status before any test
    // runs.
    if (const int status = runChildRole(); status >= 0)
        return status;
    TestSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings.moc"
