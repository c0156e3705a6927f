// Nothing the player reads escapes translation. The translation used here is made at build time
// from every text lupdate finds in the sources, each marked with "‹"; with it installed, every
// text the windows show must come out marked. A text that is put together in code, or passed to a
// window without tr(), stays unmarked and is listed.

#include "support/WindowTour.h"

#include "core/game/RoundController.h"

#include <QApplication>
#include <QTest>
#include <QTranslator>

using namespace tonnix;
using namespace tonnix::testing;

namespace {

const QString Mark = QStringLiteral("‹");

// The first line that has words in it carries the mark: the lines a translated text brings
// with it ("File: %1\nReason: %2") follow its first.
bool isMarked(const QString &text)
{
    for (const QString &line : text.split(u'\n')) {
        if (!isWordless(line))
            return line.startsWith(Mark);
    }
    return true;
}

} // namespace

class PseudoTranslationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyTextTheWindowsShowGoesThroughTranslation();
    void everyReasonAGameEndsGoesThroughTranslation();

private:
    QTranslator pseudo;
    WindowTour tour;
};

void PseudoTranslationTest::initTestCase()
{
    QVERIFY2(pseudo.load(QStringLiteral(TONNIX_PSEUDO_QM)), "cannot read " TONNIX_PSEUDO_QM);
    QVERIFY2(!pseudo.isEmpty(), "lupdate found no text marked for translation in the sources");
    QVERIFY(QCoreApplication::installTranslator(&pseudo));
    tour.run();
}

void PseudoTranslationTest::everyTextTheWindowsShowGoesThroughTranslation()
{
    QStringList unmarked;
    for (const ShownText &shown : tour.texts) {
        if (!isMarked(shown.text) && !tour.playerNames.contains(shown.text.trimmed()))
            unmarked.append(
                QStringLiteral("%1 / %2: \"%3\"").arg(shown.window, shown.shownBy, shown.text));
    }
    unmarked.removeDuplicates();
    QVERIFY2(unmarked.isEmpty(),
             qPrintable(QStringLiteral("not translated:\n") + unmarked.join(u'\n')));
}

void PseudoTranslationTest::everyReasonAGameEndsGoesThroughTranslation()
{
    for (const QString &reason :
         {RoundController::wrongPadMessage(3), RoundController::timeOutMessage(3),
          RoundController::maximumMessage()}) {
        QVERIFY2(reason.startsWith(Mark), qPrintable(reason));
    }
}

QTEST_MAIN(PseudoTranslationTest)
#include "test_pseudo_translation.moc"
