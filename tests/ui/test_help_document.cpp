// The help page is shown in the player's language where there is a page in it, in English
// otherwise; and every translated page tells the same as the English one.

#include "ui/platform/HelpDocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tonnix;

namespace {

// Two folders as the program looks in them: its own and the installed share/tonnix.
struct HelpFolders {
    // QTemporaryDir removes its folder when it is destroyed, so each data row starts with empty
    // folders.
    QTemporaryDir root;

    QString folder(int which) const
    {
        // Index 0 gives "bin" and any other number gives "share", so "de@2" would also land in the
        // second folder.
        return root.filePath(which == 0 ? QStringLiteral("bin") : QStringLiteral("share"));
    }
    // The program's own folder comes before the installed one; the row "the program's own folder
    // first" depends on this order.
    QStringList both() const { return {folder(0), folder(1)}; }

    // "de@1" puts the German page in the second folder; "en" is the English page.
    void put(const QStringList &pages) const
    {
        for (const QString &page : pages) {
            const QStringList parts = page.split(u'@');
            // A page without "@" goes to folder 0; for "de@1", parts is {"de", "1"} and the page
            // goes to folder 1.
            const QString dir = folder(parts.size() > 1 ? parts[1].toInt() : 0);
            // A folder is created only when a page is put in it, so in the row "no page at all"
            // findHelpDocument is handed folders that do not exist.
            QDir().mkpath(dir);
            QFile file(QDir(dir).filePath(helpPageName(parts[0])));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write a help page into %s", qPrintable(dir));
            // The content is irrelevant, since the lookup only has to find the file.
            file.write("<html></html>");
        }
    }
};

QString readSource(const QString &name)
{
    // TONNIX_HELP_DIR is joined to the slash by literal concatenation, so it must be a string
    // literal. qFatal stops the whole run, not just one row.
    QFile file(QStringLiteral(TONNIX_HELP_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

QStringList matches(const QString &text, const QString &pattern)
{
    QStringList found;
    // DotMatchesEverything lets a pattern match text across line breaks. Every pattern must hold
    // one capture group, because captured(1) is what is kept.
    const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(1));
    return found;
}

} // namespace

class HelpDocumentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thePageIsInThePlayersLanguageWhereThereIsOne_data();
    void thePageIsInThePlayersLanguageWhereThereIsOne();
    void aTranslatedPageHoldsWhatTheEnglishPageHolds_data();
    void aTranslatedPageHoldsWhatTheEnglishPageHolds();
};

void HelpDocumentTest::thePageIsInThePlayersLanguageWhereThereIsOne_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("expected"); // "de@1": the German page of the second folder

    const QStringList all{"en", "de", "fr"};
    // Each expected value uses the same "language@folder" form as the pages.
    QTest::newRow("German desktop") << all << QStringList{"de-DE", "de-Latn-DE", "de"} << "de@0";
    // Qt lists no bare "fr" for a Canadian locale.
    QTest::newRow("Canadian French desktop") << all << QStringList{"fr-CA", "fr-Latn-CA"} << "fr@0";
    QTest::newRow("a language without a page")
        << all << QStringList{"pt-BR", "pt-Latn-BR", "pt"} << "en@0";
    QTest::newRow("C locale") << all << QStringList{"C"} << "en@0";
    QTest::newRow("the second language has a page") << all << QStringList{"es", "fr"} << "fr@0";
    QTest::newRow("English put before German")
        << all << QStringList{"en-GB", "en-Latn-GB", "de"} << "en@0";
    QTest::newRow("German page missing") << QStringList{"en", "fr"} << QStringList{"de"} << "en@0";
    QTest::newRow("installed German page, English beside the program")
        << QStringList{"en", "de@1"} << QStringList{"de-AT", "de"} << "de@1";
    QTest::newRow("only the installed pages")
        << QStringList{"en@1", "fr@1"} << QStringList{"fr-FR"} << "fr@1";
    QTest::newRow("the program's own folder first")
        << QStringList{"en", "en@1"} << QStringList{"C"} << "en@0";
    QTest::newRow("no page at all") << QStringList{} << QStringList{"de"} << "";
    QTest::newRow("only a page the player cannot read")
        << QStringList{"fr"} << QStringList{"de"} << "";
}

// The expected value is turned into a full path, or left empty, and compared with
// findHelpDocument's result for the player's ordered list of UI languages.
void HelpDocumentTest::thePageIsInThePlayersLanguageWhereThereIsOne()
{
    QFETCH(QStringList, pages);
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, expected);

    HelpFolders folders;
    folders.put(pages);
    QString expectedPath;
    // An empty expected value means findHelpDocument must return an empty string, meaning no page
    // fits.
    if (!expected.isEmpty()) {
        const QStringList parts = expected.split(u'@');
        expectedPath =
            QDir(folders.folder(parts[1].toInt())).canonicalPath() + u'/' + helpPageName(parts[0]);
    }
    QCOMPARE(findHelpDocument(folders.both(), uiLanguages), expectedPath);
}

void HelpDocumentTest::aTranslatedPageHoldsWhatTheEnglishPageHolds_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << "de";
    QTest::newRow("French") << "fr";
}

void HelpDocumentTest::aTranslatedPageHoldsWhatTheEnglishPageHolds()
{
    QFETCH(QString, language);

    const QString english = readSource(helpPageName(QStringLiteral("en")));
    const QString page = readSource(helpPageName(language));

    // The page must have exactly one lang attribute, and it must equal the language being tested.
    QCOMPARE(matches(page, QStringLiteral("<html lang=\"([^\"]*)\"")), QStringList{language});
    QVERIFY(page.contains(QLatin1String("<meta charset=\"utf-8\">")));
    const QStringList title = matches(page, QStringLiteral("<title>(.*?)</title>"));
    QCOMPARE(title.size(), 1);
    // value(0) yields an empty string if the English page has no title, instead of reading past
    // the end.
    QVERIFY2(title[0] != matches(english, QStringLiteral("<title>(.*?)</title>")).value(0),
             "the page's title is still English");

    // The same sections, steps, options and table, so that no part was left out.
    for (const char *tag : {"h1", "h2", "ol", "ul", "li", "table", "tr", "th", "td", "b"}) {
        // Requiring a space or ">" after the name counts "<b>" and "<td class=...>" but not
        // "<body>", "<br>" or "<thead>".
        const QString open = QStringLiteral("<%1[ >]").arg(QLatin1String(tag));
        // The parentheses give the pattern the capture group that matches() reads.
        QVERIFY2(matches(page, u'(' + open + u')').size()
                     == matches(english, u'(' + open + u')').size(),
                 qPrintable(QStringLiteral("the number of <%1> differs").arg(QLatin1String(tag))));
    }
    // Keys, file names and the game's name are the same in every language.
    QCOMPARE(matches(page, QStringLiteral("<kbd>(.*?)</kbd>")),
             matches(english, QStringLiteral("<kbd>(.*?)</kbd>")));
    QCOMPARE(matches(page, QStringLiteral("<code>(.*?)</code>")),
             matches(english, QStringLiteral("<code>(.*?)</code>")));
    QCOMPARE(matches(page, QStringLiteral("<h1>(.*?)</h1>")),
             matches(english, QStringLiteral("<h1>(.*?)</h1>")));
    // Arrows are written as entities, so counting the entity counts every arrow.
    QCOMPARE(page.count(QLatin1String("&rarr;")), english.count(QLatin1String("&rarr;")));
}

// No widgets are made, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(HelpDocumentTest)
#include "test_help_document.moc"
