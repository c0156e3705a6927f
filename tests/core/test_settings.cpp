#include "core/scores/Settings.h"
#include "support/TestFiles.h"
#include "support/TableContents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>


using namespace tonnix;
using namespace tonnix::testing;

namespace {

const QStringList emptyNames(10, QString(9, ' '));
const QList<int> zeros(10, 0);

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void theFirstStartWithoutAFileGivesTheDefaults();
    void optionsAreWrittenAsTheGameWritesThem_data();
    void optionsAreWrittenAsTheGameWritesThem();
    void optionsReadAsStored_data();
    void optionsReadAsStored();
    void optionsAreWrittenBackWithOnlyTheirTwoValuesChanged();
    void theTableIsWrittenAsTwentyKeysInOrder();
    void theTableSurvivesASaveAndALoad();
    void storedNamesReadAsAtMostEightCharacters_data();
    void storedNamesReadAsAtMostEightCharacters();
    void storedScoresReadLikeIntegersOfSixteenBits_data();
    void storedScoresReadLikeIntegersOfSixteenBits();
    void aBadFileGivesTheDefaults_data();
    void aBadFileGivesTheDefaults();
    void aFileOfFiftyMegabytesGivesWhatItHolds();
    void aFailedWriteReturnsFalseAndLeavesTheFileWhole_data();
    void aFailedWriteReturnsFalseAndLeavesTheFileWhole();
    void savingCreatesTheConfigurationDirectory();
    void theFileLivesBesideTheProgramWhenItCanBeWrittenThere_data();
    void theFileLivesBesideTheProgramWhenItCanBeWrittenThere();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

void TestSettings::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    path = dir->filePath("TONNIX.INI");
}

void TestSettings::theFirstStartWithoutAFileGivesTheDefaults()
{
    HighScoreTable table;
    table.highScoreValue[3] = 77;
    const StoredOptions options = LoadSettings(path, table);
    QCOMPARE(options.aniBorders, qint16(-1));
    QCOMPARE(options.soundSetting, qint16(10));
    QCOMPARE(scoresOf(table), zeros);
    QCOMPARE(namesOf(table), emptyNames);
    QVERIFY(!QFileInfo::exists(path));
}

void TestSettings::optionsAreWrittenAsTheGameWritesThem_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("soundSetting");
    QTest::addColumn<bool>("aniBorders");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("first close, no file") << false << QByteArray() << 10 << true
                                          << QByteArray("[Options]\nSound= 10\nAniBorders=-1\n");
    QTest::newRow("sound and borders off") << false << QByteArray() << 11 << false
                                           << QByteArray("[Options]\nSound= 11\nAniBorders= 0\n");
    QTest::newRow("sound 7 written back as read")
        << true << QByteArray("[Options]\nSound=7\nAniBorders=5\n") << 7 << true
        << QByteArray("[Options]\nSound= 7\nAniBorders=-1\n");
    QTest::newRow("empty file") << true << QByteArray() << 10 << true
                                << QByteArray("[Options]\nSound= 10\nAniBorders=-1\n");
}

void TestSettings::optionsAreWrittenAsTheGameWritesThem()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, before);
    QFETCH(int, soundSetting);
    QFETCH(bool, aniBorders);
    QFETCH(QByteArray, after);

    if (fileExists)
        QVERIFY(writeBytes(path, before));
    QVERIFY(SaveOptions(path, qint16(soundSetting), aniBorders));
    QCOMPARE(readBytes(path), after);
}

void TestSettings::optionsReadAsStored_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("aniBorders");
    QTest::addColumn<int>("soundSetting");

    QTest::newRow("sound off, borders on") << QByteArray("[Options]\r\nSound= 11\r\nAniBorders=-1\r\n")
                                           << -1 << 11;
    QTest::newRow("borders off") << QByteArray("[Options]\nAniBorders= 0\n") << 0 << 10;
    QTest::newRow("borders 5 read as 5, which is on") << QByteArray("[Options]\nAniBorders=5\n")
                                                      << 5 << 10;
    QTest::newRow("sound 7 kept as read") << QByteArray("[Options]\nSound=7\n") << -1 << 7;
    QTest::newRow("letter case") << QByteArray("[OPTIONS]\nsound=11\naniBORDERS=0\n") << 0 << 11;
    QTest::newRow("out of range gives the default")
        << QByteArray("[Options]\nSound=70000\nAniBorders=-40000\n") << -1 << 10;
    QTest::newRow("no digits read as 0") << QByteArray("[Options]\nSound=on\nAniBorders=\n") << 0
                                         << 0;
    QTest::newRow("key without equals sign gives the default")
        << QByteArray("[Options]\nSound\nAniBorders\n") << -1 << 10;
    QTest::newRow("section without bracket gives the default")
        << QByteArray("[Options\nSound=11\n") << -1 << 10;
    QTest::newRow("first of duplicate keys") << QByteArray("[Options]\nSound=11\nSound=10\n") << -1
                                             << 11;
    QTest::newRow("first of duplicate sections")
        << QByteArray("[Options]\nSound=11\n[Options]\nSound=10\nAniBorders=0\n") << -1 << 11;
    QTest::newRow("keys of other sections do not count")
        << QByteArray("[Other]\nSound=11\n[HighScores]\nAniBorders=0\n") << -1 << 10;
}

void TestSettings::optionsReadAsStored()
{
    QFETCH(QByteArray, text);
    QFETCH(int, aniBorders);
    QFETCH(int, soundSetting);

    QVERIFY(writeBytes(path, text));
    HighScoreTable table;
    const StoredOptions options = LoadSettings(path, table);
    QCOMPARE(int(options.aniBorders), aniBorders);
    QCOMPARE(int(options.soundSetting), soundSetting);
}

void TestSettings::optionsAreWrittenBackWithOnlyTheirTwoValuesChanged()
{
    const QByteArray before = "; Tonnix settings, edited by hand\r\n"
                              "[oPtIoNs]\r\n"
                              "  sound = 7 \r\n"
                              "Colour=blue\r\n"
                              "aniborders=5\r\n"
                              "\r\n"
                              "[Extra]\r\n"
                              "Sound=3\r\n"
                              "[HighScores]\r\n"
                              "Name0=Ann      \r\n"
                              "Score0= 12\r\n";
    QVERIFY(writeBytes(path, before));

    HighScoreTable table;
    const StoredOptions options = LoadSettings(path, table);
    QCOMPARE(options.soundSetting, qint16(7));
    QVERIFY(SaveOptions(path, options.soundSetting, options.aniBorders != 0));

    const QByteArray after = "; Tonnix settings, edited by hand\r\n"
                             "[oPtIoNs]\r\n"
                             "  sound = 7\r\n"
                             "Colour=blue\r\n"
                             "aniborders=-1\r\n"
                             "\r\n"
                             "[Extra]\r\n"
                             "Sound=3\r\n"
                             "[HighScores]\r\n"
                             "Name0=Ann      \r\n"
                             "Score0= 12\r\n";
    QCOMPARE(readBytes(path), after);

    QVERIFY(SaveOptions(path, 11, false));
    QByteArray off = after;
    off.replace("sound = 7", "sound = 11").replace("aniborders=-1", "aniborders= 0");
    QCOMPARE(readBytes(path), off);
}

void TestSettings::theTableIsWrittenAsTwentyKeysInOrder()
{
    QVERIFY(writeBytes(path, "[Options]\nSound= 10\nAniBorders=-1\n"));
    HighScoreTable table;
    table.Insert(0, 15, QStringLiteral("Bob"));
    table.Insert(1, 9, QStringLiteral("Abcdefgh"));
    table.highScoreName[2] = QStringLiteral("Ghost    "); // a name with score 0 is still written
    QVERIFY(SaveHighScores(path, table));

    QByteArray expected = "[Options]\nSound= 10\nAniBorders=-1\n\n[HighScores]\n"
                          "Name0=Bob      \nScore0= 15\n"
                          "Name1=Abcdefgh \nScore1= 9\n"
                          "Name2=Ghost    \nScore2= 0\n";
    for (int i = 3; i < 10; ++i)
        expected += "Name" + QByteArray::number(i) + "=         \nScore" + QByteArray::number(i)
                    + "= 0\n";
    QCOMPARE(readBytes(path), expected);
}

void TestSettings::theTableSurvivesASaveAndALoad()
{
    HighScoreTable table;
    const QStringList names{"Abcdefgh", "Bob", QString::fromUtf8("Zoë"),
                            QString::fromUtf8("😀x😀x😀x😀x"), "a=b;[c]", "", "  Lead", "9", "Neg",
                            "Last"};
    const QList<int> scores{100, 50, 50, 20, 10, 9, 8, 7, -5, 0};
    for (int i = 0; i < 10; ++i) {
        table.highScoreName[size_t(i)] = HighScoreTable::nameField(names[i]);
        table.highScoreValue[size_t(i)] = qint16(scores[i]);
    }
    QVERIFY(SaveHighScores(path, table));

    HighScoreTable loaded;
    LoadSettings(path, loaded);
    QCOMPARE(scoresOf(loaded), scores);
    QStringList expectedNames = namesOf(table);
    expectedNames[6] = QStringLiteral("Lead     "); // blanks around a value are not part of it
    QCOMPARE(namesOf(loaded), expectedNames);
}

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
    QTest::newRow("invalid UTF-8") << QByteArray("\xFF\xFE\x80" "abc")
                                   << QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "abc   ");
    QTest::newRow("UTF-8 sequence cut by the end of the value")
        << QByteArray("ab\xE2\x82") << QString::fromUtf8("ab\xEF\xBF\xBD\xEF\xBF\xBD     ");
    QTest::newRow("a megabyte") << QByteArray(1 << 20, 'z') << "zzzzzzzz ";
    QTest::newRow("blanks only") << QByteArray("    ") << "         ";
}

void TestSettings::storedNamesReadAsAtMostEightCharacters()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, field);

    QVERIFY(writeBytes(path, "[HighScores]\nName4=" + stored + "\nScore4= 3\n"));
    HighScoreTable table;
    LoadSettings(path, table);
    QCOMPARE(table.highScoreName[4], field);
    QCOMPARE(table.highScoreValue[4], qint16(3));
}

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

    QVERIFY(writeBytes(path, "[HighScores]\nScore9=" + stored + "\n"));
    HighScoreTable table;
    LoadSettings(path, table);
    QCOMPARE(int(table.highScoreValue[9]), score);
}

void TestSettings::aBadFileGivesTheDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty file") << "empty";
    QTest::newRow("random bytes") << "random";
    QTest::newRow("directory named TONNIX.INI") << "directory";
    QTest::newRow("file without read permission") << "unreadable";
}

void TestSettings::aBadFileGivesTheDefaults()
{
    QFETCH(QString, kind);
    if (kind == "empty") {
        QVERIFY(writeBytes(path, QByteArray()));
    } else if (kind == "random") {
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        QRandomGenerator rng(4242);
        for (char &c : noise)
            c = char(rng.bounded(256));
        QVERIFY(writeBytes(path, noise));
    } else if (kind == "directory") {
        QVERIFY(QDir().mkdir(path));
    } else {
        if (runningAsRoot())
            QSKIP("root reads files regardless of their permissions");
        QVERIFY(writeBytes(path, "[Options]\nSound=11\nAniBorders=0\n[HighScores]\nScore0=5\n"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    HighScoreTable table;
    const StoredOptions options = LoadSettings(path, table);
    QCOMPARE(options.aniBorders, qint16(-1));
    QCOMPARE(options.soundSetting, qint16(10));
    QCOMPARE(scoresOf(table), zeros);
    QCOMPARE(namesOf(table), emptyNames);
}

void TestSettings::aFileOfFiftyMegabytesGivesWhatItHolds()
{
    QByteArray noise(50 * 1000 * 1000, Qt::Uninitialized);
    quint64 x = 7777;
    for (char &c : noise) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = char(x >> 56);
    }
    QVERIFY(writeBytes(path, noise + "\n[Options]\nSound= 11\n[HighScores]\nScore0=9\n"));

    // Wide enough for a loaded debug or sanitized build; the figures are bench_profile_file's.
    QElapsedTimer clock;
    clock.start();
    HighScoreTable table;
    const StoredOptions options = LoadSettings(path, table);
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(options.soundSetting, qint16(11));
    QCOMPARE(table.highScoreValue[0], qint16(9));

    QVERIFY(SaveOptions(path, 10, false));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(noise.size()), noise);
    QCOMPARE(file.readAll(),
             QByteArray("\n[Options]\nSound= 10\nAniBorders= 0\n[HighScores]\nScore0=9\n"));
}

void TestSettings::aFailedWriteReturnsFalseAndLeavesTheFileWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only file") << "readonly";
    QTest::newRow("directory named TONNIX.INI") << "directory";
    QTest::newRow("a file where the directory should be") << "fileasdir";
}

void TestSettings::aFailedWriteReturnsFalseAndLeavesTheFileWhole()
{
    QFETCH(QString, kind);
    const QByteArray original("[Options]\r\nSound= 11\r\nAniBorders= 0\r\n");
    QString target = path;
    if (kind == "readonly") {
        if (runningAsRoot())
            QSKIP("root writes files regardless of their permissions");
        QVERIFY(writeBytes(path, original));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    } else if (kind == "directory") {
        QVERIFY(QDir().mkdir(path));
    } else {
        QVERIFY(writeBytes(path, original));
        target = path + "/TONNIX.INI";
    }

    HighScoreTable table;
    table.Insert(0, 9, QStringLiteral("Ann"));
    QVERIFY(!SaveOptions(target, 10, true));
    QVERIFY(!SaveHighScores(target, table));

    if (kind == "directory") {
        QVERIFY(QFileInfo(path).isDir());
    } else {
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readBytes(path), original);
    }
}

void TestSettings::savingCreatesTheConfigurationDirectory()
{
    const QString nested = dir->filePath("config/example.norvane.Tonnix/TONNIX.INI");
    QVERIFY(SaveOptions(nested, 11, false));
    QCOMPARE(readBytes(nested), QByteArray("[Options]\nSound= 11\nAniBorders= 0\n"));
}

void TestSettings::theFileLivesBesideTheProgramWhenItCanBeWrittenThere_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("beside");

    QTest::newRow("writable program directory") << "writable" << true;
    QTest::newRow("missing program directory") << "missing" << false;
    QTest::newRow("read-only program directory") << "readonly" << false;
    QTest::newRow("read-only directory, writable file there") << "writablefile" << true;
    QTest::newRow("no configuration directory known") << "noconfig" << true;
}

void TestSettings::theFileLivesBesideTheProgramWhenItCanBeWrittenThere()
{
    QFETCH(QString, kind);
    QFETCH(bool, beside);

    QString programDir = dir->filePath("bin");
    QString configDir = dir->filePath("config");
    QVERIFY(QDir().mkdir(programDir));
    if (kind == "missing") {
        programDir = dir->filePath("nowhere");
    } else if (kind == "readonly" || kind == "writablefile") {
        if (runningAsRoot())
            QSKIP("root writes into any directory");
        if (kind == "writablefile")
            QVERIFY(writeBytes(programDir + "/TONNIX.INI", "[Options]\n"));
        QVERIFY(QFile::setPermissions(programDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (kind == "noconfig") {
        programDir = dir->filePath("nowhere");
        configDir.clear();
    }

    const QString chosen = settingsFilePath(programDir, configDir);
    QFile::setPermissions(dir->filePath("bin"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner);
    QCOMPARE(chosen, (beside ? programDir : configDir) + "/TONNIX.INI");
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
