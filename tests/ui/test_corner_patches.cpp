// The corner patches as the player sees them: on the screen and in a grab, each corner is the
// quarter disc its path gives, in the colour the cycle has reached, through a whole cycle, with a
// pad lit and after repaints of all or part of the board. Switched off, they keep their last
// colours until the window is repainted, which shows each patch it reaches whole in its start
// colour. The animation sleeps while the window is minimised or hidden and goes on from the same
// step when it is back.
// The test runs at the screen's device-pixel ratio of 1 and again with QT_SCALE_FACTOR=2, on
// the offscreen platform and on a private X server.

#include "support/CornerNumbers.h"
#include "support/FakeMainWindow.h"

#include "core/game/BorderCycle.h"
#include "ui/BoardView.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>
#include <memory>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

// The four corners' colours, corner i at i - 1.
struct Colours {
    std::array<Rgb, 4> rgb{};

    Rgb operator[](int i) const { return rgb[static_cast<std::size_t>(i)]; }
    friend bool operator==(const Colours &, const Colours &) = default;
};

// How QCOMPARE shows them.
char *toString(const Colours &colours)
{
    QString text;
    for (const Rgb c : colours.rgb)
        text += QStringLiteral("(%1,%2,%3) ").arg(c.red).arg(c.green).arg(c.blue);
    return qstrdup(qPrintable(text.trimmed()));
}

Colours coloursOf(const BorderCycle &cycle)
{
    Colours colours{};
    for (int i = 1; i <= 4; ++i)
        colours.rgb[std::size_t(i - 1)] = cycle.borderColour(testing::cornerNumbered(i));
    return colours;
}

Colours coloursOf(const BoardView &board)
{
    Colours colours{};
    for (int i = 1; i <= 4; ++i)
        colours.rgb[std::size_t(i - 1)] = board.cornerColour(testing::cornerNumbered(i));
    return colours;
}

// A main window on fakes, with the animation on.
struct Window : FakeMainWindow {
    QTimer *animation = nullptr;

    Window()
    {
        animation = form->findChild<QTimer *>(QStringLiteral("tmrChangeColours"));
        if (!animation)
            qFatal("the main window has no tmrChangeColours");
    }

    BoardView &board() const { return form->board(); }

    // Shown and on screen whole: the X server reports a window exposed a moment before Qt has
    // put its pixels there.
    bool show()
    {
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (onScreen() != board().grab().toImage().convertToFormat(QImage::Format_RGB32)) {
            if (waited.elapsed() > 5000)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    // One tick of the animation, as the timer runs it, up to the screen.
    void step()
    {
        QMetaObject::invokeMethod(animation, "timeout");
        QCoreApplication::processEvents();
    }

    // What the board shows on the screen (the display server's pixels, where there is one), at
    // the screen's device-pixel ratio.
    QImage onScreen() const
    {
        const QPoint at = board().mapTo(form.get(), QPoint(0, 0));
        if (QGuiApplication::platformName() == u"offscreen") {
            // The offscreen platform's screen is the window's backing store: Qt 6.4's grab of it
            // cuts a window of ratio 2 to its top left quarter.
            const auto *stored = dynamic_cast<const QImage *>(form->backingStore()->paintDevice());
            if (!stored)
                qFatal("the offscreen backing store holds no picture");
            const qreal ratio = stored->devicePixelRatio();
            QImage shown =
                stored
                    ->copy(
                        QRectF(QPointF(at) * ratio, QSizeF(board().size()) * ratio).toAlignedRect())
                    .convertToFormat(QImage::Format_RGB32);
            shown.setDevicePixelRatio(ratio);
            return shown;
        }
        return form->screen()
            ->grabWindow(form->winId(), at.x(), at.y(), board().width(), board().height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The board drawn into a picture of the given device-pixel ratio.
    QImage grab(qreal ratio) const
    {
        QPixmap picture(board().size() * ratio);
        picture.setDevicePixelRatio(ratio);
        board().render(&picture);
        return picture.toImage().convertToFormat(QImage::Format_RGB32);
    }
};

constexpr QRgb Grey = qRgb(192, 192, 192);

// Why the picture of the board does not show corner `corner` as its quarter disc of 100 pixels
// (1500 twips) in `colour` on the grey; empty when it does. Pixels well inside the disc must be
// exactly the colour, those well outside it exactly the grey, those on its smoothed rim between
// the two; pixels that the client area's edge cuts (at a fractional ratio) are not judged.
QString cornerMismatch(const QImage &picture, int corner, Rgb colour)
{
    const QSizeF client(475, 413);
    const qreal ratio = picture.devicePixelRatio();
    if (picture.size() != (client * ratio).toSize())
        return QStringLiteral("a picture of %1x%2 at ratio %3")
            .arg(picture.width())
            .arg(picture.height())
            .arg(ratio);
    const qreal radius = 100 * ratio;
    const QPointF centre((corner == 2 || corner == 3 ? client.width() : 0) * ratio,
                         (corner == 3 || corner == 4 ? client.height() : 0) * ratio);
    const QRgb fill = qRgb(colour.red, colour.green, colour.blue);
    const QRect square =
        QRectF(centre - QPointF(radius + 2, radius + 2), centre + QPointF(radius + 2, radius + 2))
            .toAlignedRect()
            .intersected(picture.rect());
    for (int y = square.top(); y <= square.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = square.left(); x <= square.right(); ++x) {
            if (x + 1 > client.width() * ratio || y + 1 > client.height() * ratio)
                continue;
            const qreal d = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
            const QRgb p = line[x] | 0xff000000u;
            bool right = true;
            if (d < radius - 1) {
                right = p == fill;
            } else if (d > radius + 1) {
                right = p == Grey;
            } else {
                for (int shift : {0, 8, 16}) {
                    const auto channel = [shift](QRgb c) { return int((c >> shift) & 0xff); };
                    right = right && channel(p) >= std::min(channel(fill), channel(Grey))
                            && channel(p) <= std::max(channel(fill), channel(Grey));
                }
            }
            if (!right) {
                return QStringLiteral("corner %1 at (%2, %3), %4 px from its centre: %5, "
                                      "painting %6 on %7")
                    .arg(corner)
                    .arg(x)
                    .arg(y)
                    .arg(d / ratio, 0, 'f', 2)
                    .arg(p, 8, 16, QLatin1Char('0'))
                    .arg(fill, 8, 16, QLatin1Char('0'))
                    .arg(Grey, 8, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

QString cornersMismatch(const QImage &picture, const Colours &colours)
{
    for (int corner = 1; corner <= 4; ++corner) {
        const QString wrong = cornerMismatch(picture, corner, colours[corner - 1]);
        if (!wrong.isEmpty())
            return wrong;
    }
    return {};
}

// The mismatch is looked for only once, and described only on a failure.
#define VERIFY_CORNERS(picture, colours, when)                                                     \
    do {                                                                                           \
        const QString wrong = cornersMismatch((picture), (colours));                               \
        if (!wrong.isEmpty())                                                                      \
            QFAIL(qPrintable(QString(when) + QStringLiteral(": ") + wrong));                       \
    } while (false)

} // namespace

class CornerPatchesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyStepOfTheCycleShowsTheCornersInTheirColours();
    void aLitPadAndRepaintsOfTheBoardLeaveTheCornersInTheirColours();
    void aGrabOfTheBoardShowsTheCornersInTheirColours_data();
    void aGrabOfTheBoardShowsTheCornersInTheirColours();
    void switchedOffTheCornersShowTheStartColoursFromTheNextRepaint();
    void switchedOnAgainBeforeARepaintTheCornersTakeUpTheCycleAtOnce();
    void theAnimationSleepsWhileNobodySeesItAndGoesOnFromTheSameStep_data();
    void theAnimationSleepsWhileNobodySeesItAndGoesOnFromTheSameStep();

private:
    std::unique_ptr<Window> w;
};

void CornerPatchesTest::init()
{
    w = std::make_unique<Window>();
    QVERIFY(w->show());
    QTRY_VERIFY(w->animation->isActive());
    // The test takes the steps itself from here.
    w->animation->stop();
    QCOMPARE(w->form->devicePixelRatio(), qApp->devicePixelRatio());
}

void CornerPatchesTest::cleanup()
{
    w.reset();
}

void CornerPatchesTest::everyStepOfTheCycleShowsTheCornersInTheirColours()
{
    // A whole cycle takes each corner through every colour it can show, and the last step
    // brings back the start colours.
    BorderCycle expected;
    VERIFY_CORNERS(w->onScreen(), coloursOf(expected), QStringLiteral("at the start"));
    for (int step = 1; step <= 512; ++step) {
        w->step();
        expected.stepBorderColours();
        // Nothing but the test's steps moves the colours (a timer woken by an expose would).
        QVERIFY(!w->animation->isActive());
        QCOMPARE(coloursOf(w->board()), coloursOf(expected));
        VERIFY_CORNERS(w->onScreen(), coloursOf(expected),
                       QStringLiteral("after step %1").arg(step));
    }
    QCOMPARE(coloursOf(expected), coloursOf(BorderCycle()));
}

void CornerPatchesTest::aLitPadAndRepaintsOfTheBoardLeaveTheCornersInTheirColours()
{
    const auto verify = [this](const QString &when) {
        VERIFY_CORNERS(w->onScreen(), coloursOf(w->form->borders()), when);
    };
    for (int i = 0; i < 40; ++i)
        w->step();
    for (const Pad pad : AllPads) {
        w->board().drawPadLit(pad);
        w->step();
        verify(QStringLiteral("a step while pad %1 is lit").arg(padNumber(pad)));
        w->board().drawPadNormal(pad);
        w->step();
        verify(QStringLiteral("a step after pad %1 went dim").arg(padNumber(pad)));
    }
    w->step();
    w->board().repaint();
    verify(QStringLiteral("the whole board repainted"));
    // Squares that cut through the top left corner, and into both right-hand ones.
    w->step();
    w->board().repaint(QRect(40, 30, 120, 50));
    w->board().repaint(QRect(400, 60, 75, 300));
    verify(QStringLiteral("parts of corners repainted"));
}

void CornerPatchesTest::aGrabOfTheBoardShowsTheCornersInTheirColours_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("the screen's ratio") << qApp->devicePixelRatio();
    QTest::newRow("ratio 1.5") << qreal(1.5);
    QTest::newRow("ratio 2") << qreal(2);
}

void CornerPatchesTest::aGrabOfTheBoardShowsTheCornersInTheirColours()
{
    QFETCH(qreal, ratio);
    for (int step = 0; step < 3; ++step) {
        const Colours colours = coloursOf(w->form->borders());
        VERIFY_CORNERS(w->grab(ratio), colours, QStringLiteral("grabbed at step %1").arg(step));
        // The screen again after the grab.
        VERIFY_CORNERS(w->onScreen(), colours,
                       QStringLiteral("the screen after the grab at step %1").arg(step));
        for (int i = 0; i < 100; ++i)
            w->step();
    }
}

void CornerPatchesTest::switchedOffTheCornersShowTheStartColoursFromTheNextRepaint()
{
    QAction *option = w->form->findChild<QAction *>(QStringLiteral("mnuAniBorders"));
    QVERIFY(option && option->isChecked());
    for (int i = 0; i < 200; ++i)
        w->step();
    const Colours last = coloursOf(w->form->borders());
    const Colours start = coloursOf(BorderCycle());
    QVERIFY(last != start);

    option->trigger();
    QVERIFY(!option->isChecked());
    QVERIFY(!w->animation->isActive());
    // The cycle starts afresh; the screen keeps what it shows until the window is repainted.
    QCOMPARE(coloursOf(w->form->borders()), start);
    QCoreApplication::processEvents();
    VERIFY_CORNERS(w->onScreen(), last, QStringLiteral("switched off"));

    // A repaint through part of the top left corner and part of both right-hand ones: those
    // three are painted whole in their start colours, the fourth is left as it was.
    w->board().repaint(QRect(40, 30, 120, 50));
    // Never half in one colour and half in another: the part painted keeps the patch's colour.
    VERIFY_CORNERS(w->onScreen(), last, QStringLiteral("part of a corner painted"));
    w->board().repaint(QRect(400, 60, 75, 300));
    Colours partly = start;
    partly.rgb[3] = last[3];
    // The rest of each patch follows in the next paint.
    QTRY_VERIFY(cornersMismatch(w->onScreen(), partly).isEmpty());
    VERIFY_CORNERS(w->onScreen(), partly, QStringLiteral("parts of corners repainted"));

    // Away from the screen and back: the whole window is painted anew.
    w->form->hide();
    QVERIFY(w->show());
    VERIFY_CORNERS(w->onScreen(), start, QStringLiteral("shown again"));
    QVERIFY(!w->animation->isActive());

    // Switched on, the corners follow the cycle from its start.
    option->trigger();
    QTRY_VERIFY(w->animation->isActive());
    w->animation->stop();
    QCoreApplication::processEvents();
    VERIFY_CORNERS(w->onScreen(), start, QStringLiteral("switched on"));
    w->step();
    BorderCycle expected;
    expected.stepBorderColours();
    QCOMPARE(coloursOf(w->form->borders()), coloursOf(expected));
    VERIFY_CORNERS(w->onScreen(), coloursOf(expected), QStringLiteral("the first step after"));
}

void CornerPatchesTest::switchedOnAgainBeforeARepaintTheCornersTakeUpTheCycleAtOnce()
{
    QAction *option = w->form->findChild<QAction *>(QStringLiteral("mnuAniBorders"));
    for (int i = 0; i < 200; ++i)
        w->step();
    option->trigger();
    option->trigger();
    QTRY_VERIFY(w->animation->isActive());
    w->animation->stop();
    // Nothing repainted the window while the animation was off: what it showed goes all the
    // same, and the corners show the cycle's start.
    QCoreApplication::processEvents();
    VERIFY_CORNERS(w->onScreen(), coloursOf(BorderCycle()), QStringLiteral("switched on again"));
}

void CornerPatchesTest::theAnimationSleepsWhileNobodySeesItAndGoesOnFromTheSameStep_data()
{
    QTest::addColumn<bool>("minimise");
    QTest::newRow("minimised") << true;
    QTest::newRow("hidden") << false;
}

void CornerPatchesTest::theAnimationSleepsWhileNobodySeesItAndGoesOnFromTheSameStep()
{
    QFETCH(bool, minimise);
    MainWindow &form = *w->form;
    for (int i = 0; i < 150; ++i)
        w->step();
    w->animation->start();

    if (minimise)
        form.showMinimized();
    else
        form.hide();
    QTRY_VERIFY(!w->animation->isActive());
    const BorderCycle reached = form.borders();
    // Longer than a few steps: nothing moves meanwhile.
    QTest::qWait(450);
    QVERIFY(!w->animation->isActive());
    QCOMPARE(coloursOf(form.borders()), coloursOf(reached));

    if (minimise)
        form.showNormal();
    else
        form.show();
    QTRY_VERIFY(w->animation->isActive());
    QTRY_VERIFY(coloursOf(form.borders()) != coloursOf(reached));
    w->animation->stop();
    // A step or two on from where the cycle was, not from its start.
    BorderCycle expected = reached;
    int steps = 0;
    while (coloursOf(expected) != coloursOf(form.borders()) && steps < 20) {
        expected.stepBorderColours();
        ++steps;
    }
    QCOMPARE(coloursOf(form.borders()), coloursOf(expected));
    QVERIFY2(steps <= 5, qPrintable(QStringLiteral("%1 steps").arg(steps)));
    // And on the screen.
    QCoreApplication::processEvents();
    QTRY_VERIFY(cornersMismatch(w->onScreen(), coloursOf(expected)).isEmpty());
}

QTEST_MAIN(CornerPatchesTest)
#include "test_corner_patches.moc"
