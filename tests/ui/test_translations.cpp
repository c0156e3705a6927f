// The game in German and French: the language follows the locale, every text the windows show has
// a translation, and the translations keep their placeholders and mnemonics and fit where the
// English text fits.

#include "support/WindowTour.h"

#include "core/about/Credits.h"
#include "core/game/RoundController.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/platform/Translations.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <optional>

using namespace tonnix;
using namespace tonnix::testing;

namespace {

const QStringList Languages{QStringLiteral("de"), QStringLiteral("fr")};

struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete", or empty when done
};

struct Catalogue {
    QString language; // as the file says
    QList<Message> messages;
};

// Reads tonnix_<language>.ts from TONNIX_TRANSLATIONS_DIR in one streaming pass. If the file
// cannot be opened or its XML is malformed, qFatal stops the whole test program rather than
// failing a single test. The last <name> seen stays the current context until the next <name>
// replaces it, so every message takes the context that encloses it.
Catalogue readCatalogue(const QString &language)
{
    QFile file(QStringLiteral(TONNIX_TRANSLATIONS_DIR "/tonnix_%1.ts").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    Catalogue catalogue;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        // End elements are checked before the start-element filter below, because that filter
        // would otherwise drop them. The message is appended as built so far, so a message lacking
        // a <source> or <translation> still appears, with those fields empty.
        if (xml.isEndElement() && xml.name() == u"message") {
            catalogue.messages.append(message);
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        // The root element's language attribute is kept as written; the tests compare it with the
        // file's language, and an empty value later means "no catalogue" to Translator.
        if (name == u"TS") {
            catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == u"name") {
            // readElementText reads up to the matching end tag, so the loop never sees the end of
            // <name>, <source> or <translation>.
            context = xml.readElementText();
        } else if (name == u"message") {
            // Resetting every field here keeps a source or translation from carrying over from the
            // previous message.
            message = Message{context, {}, {}, {}};
        } else if (name == u"source") {
            message.source = xml.readElementText();
        } else if (name == u"translation") {
            // The type attribute has to be read before readElementText, which moves past the start
            // element and its attributes.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
        } else if (name != u"context") {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(file.fileName()), qPrintable(xml.errorString()));
    return catalogue;
}

// "%1", "%2" ... in the order they stand.
QStringList placeholders(const QString &text)
{
    QStringList found;
    // Compiled once, since it is static. "%2 of %1" yields ["%2", "%1"], and "%10" matches as a
    // single placeholder.
    static const QRegularExpression re(QStringLiteral("%\\d+"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

// Takes a copy and sorts it, so two placeholder lists compare equal when a translation reorders
// them, but not when one adds or drops a placeholder.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The letter after a single '&', or nothing.
std::optional<QChar> mnemonic(const QString &text)
{
    // "&&" is a literal ampersand, so the pair is stepped over. A '&' in the last position has no
    // letter after it and is ignored. The letter is case-folded so that 'S' and 's' count as the
    // same key. Example: "Save && &Quit" gives 'q'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toCaseFolded();
    }
    return std::nullopt;
}

// Counts each '&' followed by something other than '&'. The index always skips the character after
// an '&', so "&&&x" counts 1: the first pair is a literal ampersand, and the third '&' marks 'x'.
int mnemonicCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] != u'&')
                ++count;
            ++i;
        }
    }
    return count;
}

// For a text made only of white space, this returns the whole text.
QString leadingSpace(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n].isSpace())
        ++n;
    return text.left(n);
}

// Counts white space back from the end. For a text made only of white space, this returns the
// whole text, just as leadingSpace does.
QString trailingSpace(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text[text.size() - 1 - n].isSpace())
        ++n;
    return text.right(n);
}

// A shown text found again among a catalogue's sources, "%1" standing for anything; the text's
// translation comes with the same values in its placeholders.
class Translator {
public:
    explicit Translator(const QString &language)
    {
        // For the source language no file is read, so catalogue.language stays empty; translate()
        // treats that as "every text is its own translation".
        if (language != SourceLanguage)
            catalogue = readCatalogue(language);
    }

    // The message that shows `shown`, preferring one of the window's own context, then one of
    // the game's own classes (a window's base class, such as the end-of-game windows'), the same
    // text to the mnemonic first, then any; nullopt when there is none. English translates every
    // text to itself.
    std::optional<QString> translate(const QString &shown, const QString &windowClass = {}) const
    {
        if (catalogue.language.isEmpty())
            return shown;
        // These are the fallbacks in order of preference, each holding the first match found in
        // catalogue order.
        std::optional<QString> gameContextExactly;
        std::optional<QString> gameContext;
        std::optional<QString> anyContext;
        for (const Message &message : catalogue.messages) {
            const std::optional<QString> translated = translateBy(message, shown);
            if (!translated)
                continue;
            // A match in the window's own context ends the search at once, even before any
            // game-context match.
            if (message.context == windowClass)
                return translated;
            if (message.context.startsWith(u"tonnix::")) {
                // Mnemonic and all: "&OK" is the end windows' button, "OK" the About window's.
                if (!gameContextExactly && message.source == shown)
                    gameContextExactly = translated;
                if (!gameContext)
                    gameContext = translated;
            }
            // Any context includes non-class ones, such as "Credits".
            if (!anyContext)
                anyContext = translated;
        }
        if (gameContextExactly)
            return gameContextExactly;
        return gameContext ? gameContext : anyContext;
    }

private:
    // Turns a catalogue source into an anchored pattern: each placeholder becomes a lazy group,
    // and the text between placeholders is escaped so its punctuation is matched literally.
    // DotMatchesEverything lets a placeholder cover line breaks. Both sides go through
    // withoutMnemonic before matching, but the returned text is the raw catalogue translation,
    // mnemonic included. Example: the source "High Scores (%1 s per press)" against the shown
    // "High Scores (5 s per press)" captures "5", and each "%1" in the translation becomes "5".
    static std::optional<QString> translateBy(const Message &message, const QString &shown)
    {
        const QString source = withoutMnemonic(message.source);
        const QStringList order = placeholders(source);
        static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
        // Splitting at the placeholders gives one more piece than there are placeholders, so
        // joining the pieces with groups puts group i+1 where order[i] stood.
        QStringList pieces = source.split(placeholder);
        for (QString &piece : pieces)
            piece = QRegularExpression::escape(piece);
        const QString pattern = pieces.join(QStringLiteral("(.+?)"));
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                    QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = re.match(withoutMnemonic(shown));
        if (!match.hasMatch())
            return std::nullopt;
        QString translated = message.translation;
        // QString::replace changes every occurrence of that placeholder in the translation, so a
        // placeholder used twice gets the same value both times.
        for (int i = 0; i < order.size(); ++i)
            translated.replace(order[i], match.captured(i + 1));
        return translated;
    }

    // Empty for the source language; otherwise the whole catalogue, searched linearly on every
    // translate() call.
    Catalogue catalogue;
};

// What the windows showed, and the texts that only some games show (a time-out, the maximum) and
// the About window's credits, which come one after the other.
struct Shown {
    // Filled once by run() in initTestCase; later tests only read its windows, texts and player
    // names.
    WindowTour tour;
    // Game-over reasons followed by credit lines, checked with no window context.
    QStringList otherTexts;

    // Names the tour typed need no translation. Trimming lets a name shown with surrounding spaces
    // still match.
    bool isPlayersOwn(const QString &text) const
    {
        return tour.playerNames.contains(text.trimmed());
    }
};

// Created in initTestCase and released in cleanupTestCase; every test function that reads it runs
// between the two.
std::unique_ptr<Shown> shown;

// Gathers both lines of each credit entry, numbered from 1 to CreditEntryCount, leaving out lines
// isWordless accepts.
QStringList creditLines()
{
    QStringList lines;
    for (int number = 1; number <= CreditEntryCount; ++number) {
        for (const QLatin1String line :
             {creditEntry(number).firstLine, creditEntry(number).secondLine}) {
            if (!isWordless(line))
                lines.append(line);
        }
    }
    return lines;
}

// The reasons a game ends, with the widest score each can show.
QStringList gameOverReasons()
{
    // maximumMessage takes no score, so only the other two reasons get the two-digit 99.
    return {RoundController::wrongPadMessage(99), RoundController::timeOutMessage(99),
            RoundController::maximumMessage()};
}

// Lays the text out word-wrapped at the room's width, with a height of 1 << 20 so the height never
// cuts it short. The bounding height is then divided by the line spacing and rounded. Example: 45
// pixels at a spacing of 15 gives 3 lines.
int linesNeeded(const ShownText &place, const QString &text)
{
    const QFontMetrics metrics(place.font);
    const QRect needed = metrics.boundingRect(QRect(0, 0, place.room.width(), 1 << 20),
                                              Qt::TextWordWrap | int(place.alignment), text);
    return qRound(double(needed.height()) / metrics.lineSpacing());
}

// Why `text` does not fit the place `place` gives it, or nothing when it fits.
QString whyItDoesNotFit(const ShownText &place, const QString &english, const QString &text)
{
    // A non-empty result becomes one line of the failure report; an empty string means the text
    // fits.
    const QFontMetrics metrics(place.font);
    const QString plain = withoutMnemonic(text);
    if (place.kind == ShownText::Kind::Button) {
        // The button's frame and margins, as the style draws them.
        const QStyle *style = QApplication::style();
        // The margin and frame count once on each side. Example: a margin of 6 and a frame of 2
        // add 16 pixels to the text's width.
        const int margins = 2
                            * (style->pixelMetric(QStyle::PM_ButtonMargin)
                               + style->pixelMetric(QStyle::PM_DefaultFrameWidth));
        const int needed = metrics.horizontalAdvance(plain) + margins;
        if (needed > place.room.width())
            return QStringLiteral("needs %1 of %2 pixels").arg(needed).arg(place.room.width());
        return {};
    }
    if (place.wraps) {
        // The line below a wrapped label may be taken by another control (the name box lies
        // under the name prompt's second line): no more lines than the English text takes.
        const int needed = linesNeeded(place, plain);
        const int englishLines = linesNeeded(place, withoutMnemonic(english));
        if (needed > englishLines)
            return QStringLiteral("takes %1 lines where English takes %2")
                .arg(needed)
                .arg(englishLines);
        return {};
    }
    // An unwrapped label gets no line breaks of its own, so each explicit line must fit the room's
    // width by itself.
    for (const QString &line : plain.split(u'\n')) {
        const int needed = metrics.horizontalAdvance(line);
        if (needed > place.room.width())
            return QStringLiteral("needs %1 of %2 pixels").arg(needed).arg(place.room.width());
    }
    return {};
}

} // namespace

// QTest runs the private slots in declaration order. initTestCase runs before all of them and
// cleanupTestCase after, while cleanup runs after each test function, and after each data row of a
// data-driven one.
class TranslationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void theProgramCarriesGermanAndFrench();
    void theLanguageFollowsTheLocale_data();
    void theLanguageFollowsTheLocale();
    void aLanguageListEndsAtEnglish_data();
    void aLanguageListEndsAtEnglish();
    void installingAgainReplacesTheLanguage();
    void qtsOwnWordsFollowTheGamesLanguage();
    void withoutQtsTranslationOnlyQtsWordsStayEnglish();

    void everyMessageIsTranslatedWithItsPlaceholdersAndMnemonic_data();
    void everyMessageIsTranslatedWithItsPlaceholdersAndMnemonic();
    void bothLanguagesTranslateTheSameTexts();
    void theCompiledTranslationsSayWhatTheirSourcesSay_data();
    void theCompiledTranslationsSayWhatTheirSourcesSay();

    void theTourMeetsEveryWindow();
    void everyTextTheWindowsShowHasATranslation_data();
    void everyTextTheWindowsShowHasATranslation();
    void mnemonicsDifferWithinEachMenuAndWindow_data();
    void mnemonicsDifferWithinEachMenuAndWindow();
    void translatedTextsFitWhereTheyAreShown_data();
    void translatedTextsFitWhereTheyAreShown();
    void translatedCreditsEndBeforeTheOkButton_data();
    void translatedCreditsEndBeforeTheOkButton();
};

void TranslationsTest::initTestCase()
{
    // The tour runs once, and every later test compares its recorded English texts against the
    // catalogues instead of showing the windows again for each language.
    shown = std::make_unique<Shown>();
    shown->tour.run();
    shown->otherTexts = gameOverReasons() + creditLines();
}

void TranslationsTest::cleanupTestCase()
{
    shown.reset();
}

void TranslationsTest::cleanup()
{
    // Going back to the C locale, which yields English, keeps one test's translators from changing
    // what the next test sees.
    installTranslations(QLocale::c());
}

void TranslationsTest::theProgramCarriesGermanAndFrench()
{
    // QCOMPARE on lists is order-sensitive, so the languages must come back as "de" then "fr".
    QCOMPARE(translatedLanguages(), Languages);
}

void TranslationsTest::theLanguageFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("gameMenu");

    // Regional variants must map to their base language, while an unspoken language and the C
    // locale fall back to English.
    QTest::newRow("German") << "de_DE"
                            << "de"
                            << "&Spiel";
    QTest::newRow("Austrian German") << "de_AT"
                                     << "de"
                                     << "&Spiel";
    QTest::newRow("French") << "fr_FR"
                            << "fr"
                            << "&Jeu";
    QTest::newRow("Canadian French") << "fr_CA"
                                     << "fr"
                                     << "&Jeu";
    QTest::newRow("Swiss French") << "fr_CH"
                                  << "fr"
                                  << "&Jeu";
    QTest::newRow("a language the game does not speak") << "pt_BR"
                                                        << "en"
                                                        << "&Game";
    QTest::newRow("English") << "en_GB"
                             << "en"
                             << "&Game";
    QTest::newRow("C") << "C"
                       << "en"
                       << "&Game";
}

void TranslationsTest::theLanguageFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, gameMenu);

    QCOMPARE(installTranslations(QLocale(locale)), language);
    // The menu's source text and context must match the catalogue's exactly for a translation to
    // be found.
    QCOMPARE(QCoreApplication::translate("tonnix::MainWindow", "&Game"), gameMenu);
    // A text without a translation stays English.
    QCOMPARE(QCoreApplication::translate("tonnix::MainWindow", "Tonnix"), QStringLiteral("Tonnix"));
}

void TranslationsTest::aLanguageListEndsAtEnglish_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("language");

    // The first language in the list that the game speaks wins, and English counts as spoken,
    // which ends the search in the "English before German" row. Path-like and empty entries must
    // also fall back to English.
    QTest::newRow("first choice spoken") << QStringList{"fr", "de"} << "fr";
    QTest::newRow("second choice spoken") << QStringList{"es", "es-Latn-ES", "de"} << "de";
    QTest::newRow("English before German") << QStringList{"en-GB", "en-Latn-GB", "de"} << "en";
    QTest::newRow("German before English") << QStringList{"de-CH", "en"} << "de";
    QTest::newRow("none spoken") << QStringList{"it", "nl"} << "en";
    QTest::newRow("C") << QStringList{"C"} << "en";
    QTest::newRow("nothing") << QStringList{} << "en";
    QTest::newRow("garbage") << QStringList{"../../etc", ""} << "en";
}

void TranslationsTest::aLanguageListEndsAtEnglish()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, language);
    QCOMPARE(chooseLanguage(uiLanguages), language);
    // Every row, the empty list included, must end the player's list with the source language.
    QCOMPARE(playerLanguages(uiLanguages).last(), SourceLanguage);
}

void TranslationsTest::installingAgainReplacesTheLanguage()
{
    // Alternating languages with C and English: each install must drop the translator before it,
    // or "&Game" would stay translated after "C".
    const std::pair<const char *, const char *> steps[] = {
        {"de_DE", "&Spiel"}, {"C", "&Game"}, {"fr_FR", "&Jeu"}, {"en_US", "&Game"}};
    for (const auto &[locale, gameMenu] : steps) {
        installTranslations(QLocale(QLatin1String(locale)));
        QCOMPARE(QCoreApplication::translate("tonnix::MainWindow", "&Game"),
                 QLatin1String(gameMenu));
    }
    // Three installs in a row, ending at C, must leave nothing of German or French behind.
    installTranslations(QLocale(QStringLiteral("de_DE")));
    installTranslations(QLocale(QStringLiteral("fr_FR")));
    installTranslations(QLocale::c());
    QCOMPARE(QCoreApplication::translate("tonnix::MainWindow", "&Game"), QStringLiteral("&Game"));
}

void TranslationsTest::qtsOwnWordsFollowTheGamesLanguage()
{
    // Both files are needed: German to see Qt's words change, Brazilian Portuguese to see them
    // stay English although Qt itself has that language.
    for (const char *file : {"qtbase_de.qm", "qtbase_pt_BR.qm"}) {
        if (!QFile::exists(qtTranslationsPath() + u'/' + QLatin1String(file)))
            QSKIP("Qt's own translations are not installed (qt6-translations-l10n)");
    }
    // The standard buttons' words, as message boxes show them.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    installTranslations(QLocale(QStringLiteral("de_DE")));
    QCOMPARE(cancel(), QStringLiteral("Abbrechen"));
    // The game has no Brazilian Portuguese: Qt's words stay English beside the game's.
    installTranslations(QLocale(QStringLiteral("pt_BR")));
    QCOMPARE(cancel(), QStringLiteral("Cancel"));
}

void TranslationsTest::withoutQtsTranslationOnlyQtsWordsStayEnglish()
{
    // The empty directory is passed as the second argument, where no Qt translation can be found;
    // the game's own French must still install.
    QTemporaryDir noTranslations;
    QCOMPARE(installTranslations(QLocale(QStringLiteral("fr_FR")), noTranslations.path()),
             QStringLiteral("fr"));
    QCOMPARE(QCoreApplication::translate("tonnix::MainWindow", "&Game"), QStringLiteral("&Jeu"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void TranslationsTest::everyMessageIsTranslatedWithItsPlaceholdersAndMnemonic_data()
{
    // One row per translated language. English has no catalogue, so it gets no row.
    QTest::addColumn<QString>("language");
    for (const QString &language : Languages)
        QTest::newRow(qPrintable(language)) << language;
}

void TranslationsTest::everyMessageIsTranslatedWithItsPlaceholdersAndMnemonic()
{
    QFETCH(QString, language);
    const Catalogue catalogue = readCatalogue(language);
    // The file's declared language must match the name it was loaded by.
    QCOMPARE(catalogue.language, language);
    QVERIFY(!catalogue.messages.isEmpty());

    for (const Message &m : catalogue.messages) {
        const QByteArray where = (m.context + QStringLiteral(": ") + m.source).toUtf8();
        // Unfinished, vanished and obsolete entries all fail here, so every message must be
        // finished.
        QVERIFY2(m.type.isEmpty(), where + " is " + m.type.toUtf8());
        QVERIFY2(!m.translation.isEmpty(), where + " has no translation");
        // Placeholders are compared as sorted lists, so "%1 of %2" may become "%2 … %1" but may
        // not lose or add one.
        QVERIFY2(sorted(placeholders(m.translation)) == sorted(placeholders(m.source)),
                 where + " has other placeholders: " + m.translation.toUtf8());
        // Only the number of mnemonics must match; the letter itself may differ in the
        // translation.
        QVERIFY2(mnemonicCount(m.translation) == mnemonicCount(m.source),
                 where + " has another number of mnemonics: " + m.translation.toUtf8());
        QVERIFY2(m.translation.count(u'\n') == m.source.count(u'\n'),
                 where + " has another number of lines: " + m.translation.toUtf8());
        // The exact leading and trailing white space must survive, since texts are often joined to
        // others.
        QVERIFY2(leadingSpace(m.translation) == leadingSpace(m.source)
                     && trailingSpace(m.translation) == trailingSpace(m.source),
                 where + " has other spaces at its ends: " + m.translation.toUtf8());
    }
}

void TranslationsTest::bothLanguagesTranslateTheSameTexts()
{
    // Keys join context and source with U+001F between them, so that context and source stay apart
    // within the key. Sorting makes the comparison independent of file order, while duplicates
    // still count.
    auto keys = [](const QString &language) {
        QStringList found;
        for (const Message &m : readCatalogue(language).messages)
            found.append(m.context + u'\x1f' + m.source);
        return sorted(found);
    };
    QCOMPARE(keys(QStringLiteral("fr")), keys(QStringLiteral("de")));
}

void TranslationsTest::theCompiledTranslationsSayWhatTheirSourcesSay_data()
{
    // Reuses the de and fr rows.
    everyMessageIsTranslatedWithItsPlaceholdersAndMnemonic_data();
}

void TranslationsTest::theCompiledTranslationsSayWhatTheirSourcesSay()
{
    QFETCH(QString, language);
    QTranslator compiled;
    // Loads tonnix_<language>.qm from the ":/i18n" resource directory; every catalogue message
    // must translate to exactly its .ts translation.
    QVERIFY(compiled.load(QStringLiteral("tonnix_") + language, QStringLiteral(":/i18n")));
    for (const Message &m : readCatalogue(language).messages) {
        QCOMPARE(compiled.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData()),
                 m.translation);
    }
}

void TranslationsTest::theTourMeetsEveryWindow()
{
    // Window class names the tour recorded.
    const QStringList &seen = shown->tour.windowsSeen;
    for (const char *window :
         {"tonnix::SplashScreen", "tonnix::MainWindow", "tonnix::AboutDialog",
          "tonnix::HighScoresDialog", "tonnix::GameOverDialog", "tonnix::NameEntryDialog"}) {
        QVERIFY2(seen.contains(QLatin1String(window)), window);
    }
    // The missing help page (from the hidden menu item and from F1), the reminder to type a name
    // (in both games that made the table), and the high score that could not be saved.
    QStringList boxes;
    // Message boxes show their text in the label named qt_msgbox_label. The comparison below
    // checks order and duplicates, so "Please enter your name" must appear twice.
    for (const ShownText &text : shown->tour.textsOfWindow(QStringLiteral("QMessageBox"))) {
        if (text.kind == ShownText::Kind::Label && text.shownBy == u"qt_msgbox_label")
            boxes.append(text.text);
    }
    QCOMPARE(boxes, (QStringList{"Windows Write or TONNIX.WRI not found",
                                 "The help page could not be opened.", "Please enter your name",
                                 "Please enter your name", "Your high score could not be saved."}));
    // The table of each time per press, under its own title.
    QStringList titles;
    for (const ShownText &text :
         shown->tour.textsOfWindow(QStringLiteral("tonnix::HighScoresDialog"))) {
        // Titles are deduplicated, keeping the order in which they were first seen.
        if (text.kind == ShownText::Kind::Title && !titles.contains(text.text))
            titles.append(text.text);
    }
    QCOMPARE(titles, (QStringList{"High Scores", "High Scores (5 s per press)",
                                  "High Scores (10 s per press)", "High Scores (no time limit)"}));
}

void TranslationsTest::everyTextTheWindowsShowHasATranslation_data()
{
    everyMessageIsTranslatedWithItsPlaceholdersAndMnemonic_data();
}

void TranslationsTest::everyTextTheWindowsShowHasATranslation()
{
    QFETCH(QString, language);
    const Translator translator(language);

    QStringList missing;
    // A text passes if it is wordless, a player's name, or translatable whole; otherwise each of
    // its lines must translate by itself. Every missing line is collected, so one run reports all
    // of them.
    auto check = [&](const QString &text, const QString &window, const QString &by) {
        if (isWordless(text) || shown->isPlayersOwn(text) || translator.translate(text, window))
            return;
        // A label may put two translated texts on two lines (the About window's credits).
        for (const QString &line : text.split(u'\n')) {
            if (!isWordless(line) && !translator.translate(line, window))
                missing.append(QStringLiteral("%1 / %2: \"%3\"").arg(window, by, line));
        }
    };
    for (const ShownText &text : shown->tour.texts)
        check(text.text, text.window, text.shownBy);
    // With an empty window class, only a message with an empty context is taken at once; otherwise
    // the game-context and any-context fallbacks apply.
    for (const QString &text : shown->otherTexts)
        check(text, QString(), QStringLiteral("game"));
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("untranslated:\n") + missing.join(u'\n')));
}

void TranslationsTest::mnemonicsDifferWithinEachMenuAndWindow_data()
{
    QTest::addColumn<QString>("language");
    // English is checked too: there translate() returns each text unchanged, so the English
    // mnemonics themselves must not clash.
    QTest::newRow("en") << QStringLiteral("en");
    for (const QString &language : Languages)
        QTest::newRow(qPrintable(language)) << language;
}

void TranslationsTest::mnemonicsDifferWithinEachMenuAndWindow()
{
    QFETCH(QString, language);
    const Translator translator(language);

    // Each menu's items, and each window's menu titles and buttons together (Alt and a letter
    // reach all of them).
    std::map<QString, std::map<QChar, QString>> groups;
    QStringList clashes;
    for (const ShownText &text : shown->tour.texts) {
        // Only texts that belong to a group and carry a mnemonic in English are checked.
        if (text.mnemonicGroup.isEmpty() || !mnemonic(text.text))
            continue;
        // A missing translation falls back to English here; the test for missing translations
        // reports it.
        const QString translated = translator.translate(text.text, text.window).value_or(text.text);
        const std::optional<QChar> letter = mnemonic(translated);
        // "& " or "&." gives no usable key, so the mnemonic must be a letter or digit.
        if (!letter || !letter->isLetterOrNumber()) {
            clashes.append(QStringLiteral("\"%1\" has no mnemonic letter").arg(translated));
            continue;
        }
        // Keying by window and group keeps same-named groups in different windows apart.
        auto &group = groups[text.window + u'/' + text.mnemonicGroup];
        // emplace keeps the first text for each letter. The same text seen again, such as a button
        // met twice, is no clash, but a different text with the same case-folded letter is.
        const auto [it, added] = group.emplace(*letter, translated);
        if (!added && it->second != translated)
            clashes.append(QStringLiteral("\"%1\" and \"%2\" in %3")
                               .arg(it->second, translated, text.mnemonicGroup));
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
    // The main window's menus and the menu bar were among them.
    QVERIFY(groups.size() >= 6);
}

void TranslationsTest::translatedTextsFitWhereTheyAreShown_data()
{
    mnemonicsDifferWithinEachMenuAndWindow_data();
}

void TranslationsTest::translatedTextsFitWhereTheyAreShown()
{
    QFETCH(QString, language);
    const Translator translator(language);

    // Collects every place that does not fit, so all of them are reported at once.
    QStringList tooLong;
    int checked = 0;
    // A text is measured in the place where the English one was shown, in that place's font.
    auto check = [&](const ShownText &place, const QString &english) {
        if (isWordless(english) || shown->isPlayersOwn(english))
            return;
        const std::optional<QString> translated = translator.translate(english, place.window);
        if (!translated)
            return; // reported by the test for missing translations
        // Counting measured texts means a tour that recorded no fixed places cannot pass by
        // checking nothing.
        ++checked;
        const QString why = whyItDoesNotFit(place, english, *translated);
        if (!why.isEmpty())
            tooLong.append(QStringLiteral("%1 / %2: \"%3\" %4")
                               .arg(place.window, place.shownBy, *translated, why));
    };
    for (const ShownText &place : shown->tour.texts) {
        // Only texts with a fixed place are measured.
        if (!place.fixedPlace)
            continue;
        check(place, place.text);
        // The end-of-game windows show every reason a game can end in the same place.
        if (place.shownBy == u"reason") {
            // Each reason is compared with its own English form, so a wrapped reason may take as
            // many lines as that reason takes in English.
            for (const QString &reason : gameOverReasons())
                check(place, reason);
        }
    }
    QVERIFY2(tooLong.isEmpty(), qPrintable(QStringLiteral("too long:\n") + tooLong.join(u'\n')));
    QVERIFY(checked >= 8);
}

void TranslationsTest::translatedCreditsEndBeforeTheOkButton_data()
{
    mnemonicsDifferWithinEachMenuAndWindow_data();
}

void TranslationsTest::translatedCreditsEndBeforeTheOkButton()
{
    QFETCH(QString, language);
    const Translator translator(language);

    // The credit lines are drawn beside the OK button, in the window's own font.
    AboutDialog about;
    // The labels are found by their object names. The room is the distance from the text's left
    // edge to the OK button's left edge.
    const QWidget *text = about.findChild<QWidget *>(QStringLiteral("lblInfo"));
    const QWidget *ok = about.findChild<QWidget *>(QStringLiteral("cmdOK"));
    QVERIFY(text && ok);
    const QFontMetrics metrics(about.font());
    const int room = ok->x() - text->x();

    QStringList tooLong;
    // Unlike creditLines, wordless lines are not skipped here; untranslated lines are measured in
    // English.
    for (int number = 1; number <= CreditEntryCount; ++number) {
        for (const QLatin1String english :
             {creditEntry(number).firstLine, creditEntry(number).secondLine}) {
            const QString line =
                translator.translate(english, QStringLiteral("Credits")).value_or(english);
            const int needed = metrics.horizontalAdvance(line);
            if (needed > room)
                tooLong.append(
                    QStringLiteral("\"%1\" needs %2 of %3 pixels").arg(line).arg(needed).arg(room));
        }
    }
    QVERIFY2(tooLong.isEmpty(), qPrintable(tooLong.join(u'\n')));
}

// Creates the application and runs the slots. The moc include provides the meta-object for a
// Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(TranslationsTest)
#include "test_translations.moc"
