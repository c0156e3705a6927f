// The corner patches, drawn ten times a second from their kept coverage, are pixel for pixel the
// patches filled from their paths: on the screen and in a grab, through the whole colour cycle,
// with a pad lit, after a full repaint and after a partial one. The test runs at the screen's
// device-pixel ratio of 1, and again with QT_SCALE_FACTOR=2; on the offscreen platform, where
// every step is a repaint, and on an X server, where the steps go to the window past Qt's
// backing store: there also after the window was covered and exposed again.

#include "support/FakeGameParts.h"

#include "ui/BoardView.h"
#include "ui/MainWindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

// A main window on fake waits, clips and chance, with its own settings file and the animation
// on, its timer stopped so that the test takes the steps.
struct Window {
    QTemporaryDir dir;
    EventLog log;
    FakeClock clock{log};
    RecordingClipPlayback clips = loggedClips(log);
    ScriptedRandom random;
    std::unique_ptr<MainWindow> form;
    QTimer *animation = nullptr;

    explicit Window(bool fromPaths)
    {
        form = std::make_unique<MainWindow>(MainWindow::Replacements{
            dir.filePath(QStringLiteral("TONNIX.INI")), &clock, &clips, &random});
        form->board().setCornersFromPaths(fromPaths);
        animation = form->findChild<QTimer *>(QStringLiteral("tmrChangeColours"));
        if (!animation)
            qFatal("the main window has no tmrChangeColours");
        animation->stop();
    }

    bool show()
    {
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    // One tick of the animation, as the timer runs it, up to the screen.
    void step()
    {
        QMetaObject::invokeMethod(animation, "timeout");
        QCoreApplication::processEvents();
    }

    // What the board shows on the screen (the display server's pixels, where there is one).
    QImage onScreen() const
    {
        const BoardView &board = form->board();
        const QPoint at = board.mapTo(form.get(), QPoint(0, 0));
        return form->screen()
            ->grabWindow(form->winId(), at.x(), at.y(), board.width(), board.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

// Where two pictures first differ, for the failure message.
QString firstDifference(const QImage &shown, const QImage &expected)
{
    if (shown.size() != expected.size()) {
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                return QStringLiteral("at (%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
            }
    return {};
}

// The difference is looked for only on a failure: QVERIFY2 would work out its message every time.
#define COMPARE_PICTURES(shown, expected, what)                                                    \
    do {                                                                                           \
        const QImage shownPicture = (shown);                                                       \
        const QImage expectedPicture = (expected);                                                 \
        if (shownPicture != expectedPicture) {                                                     \
            QFAIL(qPrintable(QString(what) + QStringLiteral(": ")                                  \
                             + firstDifference(shownPicture, expectedPicture)));                   \
        }                                                                                          \
    } while (false)

} // namespace

class CornerPatchesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyStepOfTheCycleShowsThePatchesTheirPathsGive();
    void aLitPadAndRepaintsOfTheBoardLeaveThePatchesAsTheirPathsGive();
    void aGrabOfTheBoardShowsThePatchesTheirPathsGive_data();
    void aGrabOfTheBoardShowsThePatchesTheirPathsGive();
    void aWindowExposedAgainShowsThePatchesInTheirCurrentColours();
    void whatLiesOverACornerStaysInFront();

private:
    std::unique_ptr<Window> kept;
    std::unique_ptr<Window> paths;
};

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

void CornerPatchesTest::init()
{
    kept = std::make_unique<Window>(false);
    paths = std::make_unique<Window>(true);
    QVERIFY(kept->show());
    QVERIFY(paths->show());
    // Side by side: on a real screen, a window under another shows the other's pixels.
    const QPoint besideKept(kept->form->frameGeometry().width() + 10, 0);
    kept->form->move(0, 0);
    paths->form->move(besideKept);
    QTRY_COMPARE(kept->form->pos(), QPoint(0, 0));
    QTRY_COMPARE(paths->form->pos(), besideKept);
    // (The offscreen platform's screen is smaller, but it keeps every window's pixels anyway.)
    if (onX11()) {
        QVERIFY(!kept->form->frameGeometry().intersects(paths->form->frameGeometry()));
        QVERIFY(kept->form->screen()->geometry().contains(paths->form->frameGeometry()));
        // Shown again in their places, and on screen whole before the test looks: the server
        // reports a window exposed a moment before Qt has put its pixels there.
        for (Window *w : {kept.get(), paths.get()}) {
            w->form->hide();
            QVERIFY(w->show());
            QTRY_VERIFY(w->onScreen()
                        == w->form->board().grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }
    QCOMPARE(kept->form->devicePixelRatio(), qApp->devicePixelRatio());
}

void CornerPatchesTest::cleanup()
{
    kept.reset();
    paths.reset();
}

void CornerPatchesTest::everyStepOfTheCycleShowsThePatchesTheirPathsGive()
{
    // A whole cycle takes each corner through every colour it can show, and the last step
    // brings back the start colours.
    const QImage atStart = paths->onScreen();
    COMPARE_PICTURES(kept->onScreen(), atStart, QStringLiteral("at the start"));
    for (int step = 1; step <= 512; ++step) {
        kept->step();
        paths->step();
        COMPARE_PICTURES(kept->onScreen(), paths->onScreen(),
                         QStringLiteral("after step %1").arg(step));
        // The steps go past Qt's backing store wherever the display allows it.
        QCOMPARE(kept->form->board().cornersPutOnWindow(), onX11());
    }
    COMPARE_PICTURES(kept->onScreen(), atStart, QStringLiteral("after a whole cycle"));
}

void CornerPatchesTest::aLitPadAndRepaintsOfTheBoardLeaveThePatchesAsTheirPathsGive()
{
    const auto both = [this](const auto &action) {
        action(*kept);
        action(*paths);
    };
    const auto compare = [this](const QString &when) {
        COMPARE_PICTURES(kept->onScreen(), paths->onScreen(), when);
    };
    for (int i = 0; i < 40; ++i)
        both([](Window &w) { w.step(); });
    for (Pad pad = 1; pad <= PadCount; ++pad) {
        both([pad](Window &w) {
            w.form->board().drawPadLit(pad);
            w.step();
        });
        compare(QStringLiteral("a step while pad %1 is lit").arg(pad));
        both([pad](Window &w) {
            w.form->board().drawPadNormal(pad);
            w.step();
        });
        compare(QStringLiteral("a step after pad %1 went dim").arg(pad));
    }
    both([](Window &w) {
        w.step();
        w.form->board().repaint();
    });
    compare(QStringLiteral("the whole board repainted"));
    // Squares that cut through the top left corner, and into both right-hand ones.
    both([](Window &w) {
        w.step();
        w.form->board().repaint(QRect(40, 30, 120, 50));
        w.form->board().repaint(QRect(400, 60, 75, 300));
    });
    compare(QStringLiteral("parts of corners repainted"));
}

void CornerPatchesTest::aGrabOfTheBoardShowsThePatchesTheirPathsGive_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("the screen's ratio") << qApp->devicePixelRatio();
    QTest::newRow("ratio 1.5") << qreal(1.5);
    QTest::newRow("ratio 2") << qreal(2);
}

void CornerPatchesTest::aGrabOfTheBoardShowsThePatchesTheirPathsGive()
{
    QFETCH(qreal, ratio);
    const auto grab = [ratio](Window &w) {
        BoardView &board = w.form->board();
        QPixmap picture(board.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        board.render(&picture);
        return picture.toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (int step = 0; step < 3; ++step) {
        COMPARE_PICTURES(grab(*kept), grab(*paths), QStringLiteral("after step %1").arg(step));
        // The screen again after the grab, and after a step.
        COMPARE_PICTURES(kept->onScreen(), paths->onScreen(),
                         QStringLiteral("the screen after the grab at step %1").arg(step));
        for (int i = 0; i < 100; ++i) {
            kept->step();
            paths->step();
        }
    }
}

void CornerPatchesTest::aWindowExposedAgainShowsThePatchesInTheirCurrentColours()
{
    if (!onX11())
        QSKIP("only a display server covers and exposes windows");
    // A window over the whole board while the colours move on; Qt's backing store still holds
    // the colours of the first paint, and the exposed board must not show them.
    QWidget cover;
    cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    cover.setGeometry(kept->form->frameGeometry());
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    for (int i = 0; i < 60; ++i) {
        kept->step();
        paths->step();
    }
    cover.hide();
    // The expose arrives from the X server in its own time; nothing steps meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(kept->onScreen() == paths->onScreen(), 5000);
    kept->step();
    paths->step();
    COMPARE_PICTURES(kept->onScreen(), paths->onScreen(), QStringLiteral("a step after"));
}

void CornerPatchesTest::whatLiesOverACornerStaysInFront()
{
    for (Window *w : {kept.get(), paths.get()}) {
        auto *label = new QLabel(QStringLiteral("Over the corner"), &w->form->board());
        label->setAutoFillBackground(true);
        label->setGeometry(4, 4, 120, 24);
        label->show();
    }
    for (int step = 1; step <= 5; ++step) {
        kept->step();
        paths->step();
        COMPARE_PICTURES(kept->onScreen(), paths->onScreen(),
                         QStringLiteral("after step %1").arg(step));
    }
}

QTEST_MAIN(CornerPatchesTest)
#include "test_corner_patches.moc"
