// The windows' texts on a desktop without the faces their places were laid out for. The test
// runs with a font configuration that offers DejaVu alone (see CMakeLists.txt), as a desktop
// without the Liberation fonts does: in every language, every label's and button's text must
// still fit its fixed place, and no other control may cover it. test_intended_font makes sure
// that the faces the places were laid out for still show every text at its own size.

#include "support/FixedPlaces.h"

#include "core/about/Credits.h"
#include "core/game/RoundController.h"
#include "core/scores/HighScoreTable.h"
#include "core/sound/SoundOption.h"
#include "support/RecordingClipPlayback.h"
#include "ui/DialogStyle.h"
#include "ui/Twips.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/GameOverDialog.h"
#include "ui/dialogs/NameEntryDialog.h"

#include <QFontDatabase>
#include <QTest>

using namespace tonnix;
using namespace tonnix::testing;

class FallbackFontTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void theDesktopHasOnlyDejaVu();
    void everyTextFitsItsPlace_data();
    void everyTextFitsItsPlace();
    void everyReasonAGameEndsFits_data();
    void everyReasonAGameEndsFits();
    void theCreditsEndBeforeTheOkButton_data();
    void theCreditsEndBeforeTheOkButton();

private:
    // The texts every window showed, in each language.
    std::map<QString, QList<ShownText>> shown;
};

void FallbackFontTest::initTestCase()
{
    shown = textsInEveryLanguage();
}

void FallbackFontTest::cleanup()
{
    installTranslations(QLocale::c());
}

void FallbackFontTest::theDesktopHasOnlyDejaVu()
{
    // Otherwise the test would look at the faces the places were laid out for.
    const QStringList families = QFontDatabase::families();
    for (const char *missing : {"Liberation Sans", "Liberation Serif", "Arial", "Times New Roman"})
        QVERIFY2(!families.contains(QLatin1String(missing)), missing);
    QCOMPARE(QFontInfo(regularFont()).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(windowFont()).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(tableFont()).family(), QStringLiteral("DejaVu Serif"));
}

void FallbackFontTest::everyTextFitsItsPlace_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("window");
    for (const QString &language : Languages) {
        for (const QString &window : WindowsWithFixedPlaces)
            QTest::addRow("%s %s", qPrintable(language), qPrintable(window)) << language << window;
    }
}

void FallbackFontTest::everyTextFitsItsPlace()
{
    QFETCH(QString, language);
    QFETCH(QString, window);

    QList<ShownText> texts;
    for (const ShownText &text : shown[language]) {
        if (text.window == window)
            texts.append(text);
    }
    int checked = 0;
    const QStringList found = misfits(texts, checked);
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("cut:\n") + found.join(u'\n')));
    QVERIFY2(checked > 0, "the window showed no text in a place of its own");
}

void FallbackFontTest::everyReasonAGameEndsFits_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("highScore");
    for (const QString &language : Languages) {
        QTest::addRow("%s game over", qPrintable(language)) << language << false;
        QTest::addRow("%s high score", qPrintable(language)) << language << true;
    }
}

// Each window that ends a game shows any of the reasons in the same place, each with the widest
// score it can show.
void FallbackFontTest::everyReasonAGameEndsFits()
{
    QFETCH(QString, language);
    QFETCH(bool, highScore);
    installTranslations(localeOf(language));

    QStringList found;
    int checked = 0;
    for (const QString &reason :
         {RoundController::wrongPadMessage(99), RoundController::timeOutMessage(99),
          RoundController::maximumMessage(), RoundController::wrongPadMessage(0)}) {
        std::unique_ptr<EndOfGameDialog> dialog;
        if (highScore)
            dialog = std::make_unique<NameEntryDialog>(nullptr);
        else
            dialog = std::make_unique<GameOverDialog>(nullptr);
        dialog->setReason(reason);
        QList<ShownText> texts = textsOf(dialog.get());
        texts.removeIf(
            [](const ShownText &text) { return !text.fixedPlace || text.shownBy != u"reason"; });
        QCOMPARE(texts.size(), 1);
        found += misfits(texts, checked);
    }
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("cut:\n") + found.join(u'\n')));
    QCOMPARE(checked, 4);
}

void FallbackFontTest::theCreditsEndBeforeTheOkButton_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : Languages)
        QTest::newRow(qPrintable(language)) << language;
}

// The credit lines are painted, not shown by a label: in the window's font, from the place of
// the label under them, and beside the OK button.
void FallbackFontTest::theCreditsEndBeforeTheOkButton()
{
    QFETCH(QString, language);
    installTranslations(localeOf(language));

    AboutDialog about;
    const QWidget *text = about.findChild<QWidget *>(QStringLiteral("lblInfo"));
    const QWidget *ok = about.findChild<QWidget *>(QStringLiteral("cmdOK"));
    QVERIFY(text && ok);
    QFont underlined = about.font();
    underlined.setUnderline(true);
    const QFontMetrics metrics(underlined);
    const int room = ok->x() - text->x();

    QStringList tooLong;
    for (int number = 1; number <= CreditEntryCount; ++number) {
        for (const QLatin1String english :
             {creditEntry(number).firstLine, creditEntry(number).secondLine}) {
            const QString line = QCoreApplication::translate(
                "Credits", QByteArray(english.data(), english.size()).constData());
            const int needed = metrics.horizontalAdvance(line);
            if (needed > room)
                tooLong.append(
                    QStringLiteral("\"%1\" needs %2 of %3 pixels").arg(line).arg(needed).arg(room));
        }
    }
    QVERIFY2(tooLong.isEmpty(), qPrintable(tooLong.join(u'\n')));
}

QTEST_MAIN(FallbackFontTest)
#include "test_fallback_font.moc"
