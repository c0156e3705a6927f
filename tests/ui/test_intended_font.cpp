// The windows' texts with the faces their places were laid out for (the Liberation fonts, which
// the package depends on): making texts fit on a desktop without them (test_fallback_font) must
// not make any text smaller here.

#include "support/FixedPlaces.h"

#include "ui/DialogStyle.h"
#include "ui/Twips.h"
#include "ui/dialogs/AboutDialog.h"

#include <QTest>

using namespace tonnix;
using namespace tonnix::testing;

class IntendedFontTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void theDesktopHasTheIntendedFaces();
    void theIntendedFacesShowEveryTextAtItsSize_data();
    void theIntendedFacesShowEveryTextAtItsSize();

private:
    // The texts every window showed, in each language.
    std::map<QString, QList<ShownText>> shown;
};

void IntendedFontTest::initTestCase()
{
    shown = textsInEveryLanguage();
}

void IntendedFontTest::cleanup()
{
    installTranslations(QLocale::c());
}

void IntendedFontTest::theDesktopHasTheIntendedFaces()
{
    QCOMPARE(QFontInfo(regularFont()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(windowFont()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(tableFont()).family(), QStringLiteral("Liberation Serif"));
}

void IntendedFontTest::theIntendedFacesShowEveryTextAtItsSize_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : Languages)
        QTest::newRow(qPrintable(language)) << language;
}

// Nothing is made smaller where the face the places were laid out for is there: the dialog
// font's 8.25 points and the table's 20.25 points, as pixels.
void IntendedFontTest::theIntendedFacesShowEveryTextAtItsSize()
{
    QFETCH(QString, language);
    const QList<int> ownSizes{pointsToPixels(8.25), pointsToPixels(20.25)};
    QStringList smaller;
    int checked = 0;
    for (const ShownText &place : shown[language]) {
        if (!place.fixedPlace)
            continue;
        ++checked;
        if (!ownSizes.contains(QFontInfo(place.font).pixelSize()))
            smaller.append(QStringLiteral("%1 / %2: \"%3\" at %4px")
                               .arg(place.window, place.shownBy, place.text)
                               .arg(QFontInfo(place.font).pixelSize()));
    }
    installTranslations(localeOf(language));
    const AboutDialog about;
    if (QFontInfo(about.font()).pixelSize() != ownSizes[0])
        smaller.append(QStringLiteral("the About window's credits at %1px")
                           .arg(QFontInfo(about.font()).pixelSize()));
    smaller.removeDuplicates();
    QVERIFY2(smaller.isEmpty(), qPrintable(smaller.join(u'\n')));
    QVERIFY(checked > 0);
}

QTEST_MAIN(IntendedFontTest)
#include "test_intended_font.moc"
