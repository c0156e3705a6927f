// The windows with pictures on a screen of device-pixel ratio 2 (the test runs with
// QT_SCALE_FACTOR=2): each shows its picture's @2x twin pixel for pixel, not the 1x picture
// enlarged.

#include "core/scores/HighScoreTable.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/HighScoresDialog.h"
#include "ui/dialogs/SplashScreen.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tonnix;

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;
Q_DECLARE_METATYPE(WindowMaker)

namespace {

constexpr int Scale = 2;

struct Comparison {
    int compared = 0;
    int differing = 0;
    QPoint firstDifference{-1, -1};
};

// Compares `shown` with `expected` over `area` (device pixels), leaving out the device pixels
// under `covered`.
Comparison compare(const QImage &shown, const QImage &expected, const QRect &area,
                   const QList<QRect> &covered)
{
    Comparison result;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint p(x, y);
            if (std::any_of(covered.begin(), covered.end(),
                            [&](const QRect &r) { return r.contains(p); }))
                continue;
            ++result.compared;
            if (shown.pixel(p) != expected.pixel(p)) {
                if (result.differing == 0)
                    result.firstDifference = p;
                ++result.differing;
            }
        }
    return result;
}

QImage opaque(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestHiDpiPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowShowsTheDoubleSizePicture_data();
    void windowShowsTheDoubleSizePicture();
};

void TestHiDpiPictures::initTestCase()
{
    // Without the scale the comparisons below would be of the 1x pictures and prove nothing.
    QCOMPARE(qApp->devicePixelRatio(), qreal(Scale));
}

void TestHiDpiPictures::windowShowsTheDoubleSizePicture_data()
{
    QTest::addColumn<WindowMaker>("makeWindow");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QRect>("pictureArea");     // in window pixels
    QTest::addColumn<int>("coveredBottomRows"); // device pixel rows drawn over at the bottom

    QTest::newRow("splash") << WindowMaker([] { return std::make_unique<SplashScreen>(); })
                            << QStringLiteral(":/pictures/splash") << QRect(0, 0, 300, 200) << 0;
    // The About window's etched line lies along the picture's lower edge; drawn one pixel wide
    // at a ratio of 2 it covers the picture's last row of device pixels, so that row is left out.
    QTest::newRow("About window") << WindowMaker([] { return std::make_unique<AboutDialog>(); })
                                  << QStringLiteral(":/pictures/splash") << QRect(0, 0, 300, 200)
                                  << 1;
    QTest::newRow("high-score table") << WindowMaker([] {
        static const HighScoreTable emptyTable;
        return std::make_unique<HighScoresDialog>(emptyTable, nullptr);
    }) << QStringLiteral(":/pictures/highscores")
                                      << QRect(0, 0, 410, 410) << 0;
}

void TestHiDpiPictures::windowShowsTheDoubleSizePicture()
{
    QFETCH(WindowMaker, makeWindow);
    QFETCH(QString, picture);
    QFETCH(QRect, pictureArea);
    QFETCH(int, coveredBottomRows);

    const QImage single(picture + QStringLiteral(".png"));
    const QImage twice(picture + QStringLiteral("@2x.png"));
    QCOMPARE(single.size(), pictureArea.size());
    QCOMPARE(twice.size(), pictureArea.size() * Scale);

    const std::unique_ptr<QWidget> window = makeWindow();
    const QPixmap grab = window->grab();
    QCOMPARE(grab.devicePixelRatio(), qreal(Scale));
    QCOMPARE(grab.size(), window->size() * Scale);
    const QImage shown = opaque(grab.toImage());

    // The buttons stand on the picture; everything else over it is transparent.
    QList<QRect> covered;
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        const QRect r = button->geometry();
        covered.append(QRect(r.topLeft() * Scale, r.size() * Scale));
    }
    const QRect area(pictureArea.topLeft() * Scale, pictureArea.size() * Scale);
    if (coveredBottomRows > 0)
        covered.append(QRect(area.left(), area.bottom() + 1 - coveredBottomRows, area.width(),
                             coveredBottomRows));

    const Comparison exact = compare(shown, opaque(twice), area, covered);
    QVERIFY(exact.compared > area.width() * area.height() * 9 / 10);
    QVERIFY2(
        exact.differing == 0,
        qPrintable(
            QStringLiteral("%1 of %2 device pixels differ from the @2x picture, the first at %3,%4")
                .arg(exact.differing)
                .arg(exact.compared)
                .arg(exact.firstDifference.x())
                .arg(exact.firstDifference.y())));

    // The same window would look different with the 1x picture enlarged, in either of Qt's ways.
    for (const Qt::TransformationMode mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
        const QImage enlarged = opaque(single).scaled(area.size(), Qt::IgnoreAspectRatio, mode);
        QImage placed(shown.size(), QImage::Format_RGB32);
        placed.fill(Qt::black);
        for (int y = 0; y < enlarged.height(); ++y)
            for (int x = 0; x < enlarged.width(); ++x)
                placed.setPixel(area.left() + x, area.top() + y, enlarged.pixel(x, y));
        const Comparison blurred = compare(shown, placed, area, covered);
        QVERIFY2(blurred.differing > blurred.compared / 20,
                 qPrintable(QStringLiteral(
                                "only %1 of %2 device pixels tell the window from an enlargement")
                                .arg(blurred.differing)
                                .arg(blurred.compared)));
    }
}

QTEST_MAIN(TestHiDpiPictures)
#include "test_hidpi_pictures.moc"
