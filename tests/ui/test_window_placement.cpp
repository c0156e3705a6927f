#include "core/scores/HighScoreTable.h"
#include "ui/WindowPlacement.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/GameOverDialog.h"
#include "ui/dialogs/HighScoresDialog.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace tonnix;

namespace {

// Where the formula puts a window of this outer size on this screen.
QPoint centredOn(const QScreen &screen, QSize outer)
{
    const QRect area = screen.geometry();
    return {area.x() + (area.width() - outer.width()) / 2,
            area.y() + (area.height() - outer.height()) / 2};
}

// The windows the main window opens over the board, made as the main window makes them.
enum class Window { Table, About };

std::unique_ptr<QDialog> openOver(Window kind, QWidget &main, const HighScoreTable &table)
{
    std::unique_ptr<QDialog> window;
    if (kind == Window::Table) {
        window = std::make_unique<HighScoresDialog>(table, &main);
        centreOnMain(*window, main);
    } else {
        window = std::make_unique<AboutDialog>(&main);
    }
    window->open();
    return window;
}

// A main window of known place and size: a menu bar over a central area of 400 x 300.
class FakeMainForm : public QMainWindow {
public:
    FakeMainForm()
    {
        menuBar()->addMenu(QStringLiteral("&Game"));
        setCentralWidget(new QWidget(this));
        centralWidget()->setFixedSize(400, 300);
        move(100, 50);
    }
};

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void centreOnMainClientCentresClientOnClientFromTheOuterCorner_data()
    {
        QTest::addColumn<QPoint>("mainPosition");
        QTest::addColumn<QSize>("mainClient");
        QTest::addColumn<QSize>("windowClient");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("end window on a typical board")
            << QPoint(100, 50) << QSize(400, 300) << QSize(257, 65) << QPoint(171, 167);
        QTest::newRow("high-score window")
            << QPoint(0, 0) << QSize(400, 300) << QSize(257, 105) << QPoint(71, 97);
        QTest::newRow("same size sits on the corner")
            << QPoint(-20, 30) << QSize(257, 65) << QSize(257, 65) << QPoint(-20, 30);
        QTest::newRow("odd difference drops the half")
            << QPoint(10, 10) << QSize(260, 70) << QSize(257, 65) << QPoint(11, 12);
        QTest::newRow("larger window reaches left and up")
            << QPoint(500, 400) << QSize(100, 50) << QSize(300, 150) << QPoint(400, 350);
    }

    void centreOnMainClientCentresClientOnClientFromTheOuterCorner()
    {
        QFETCH(QPoint, mainPosition);
        QFETCH(QSize, mainClient);
        QFETCH(QSize, windowClient);
        QFETCH(QPoint, expected);
        QCOMPARE(centreOnMainClientPosition(mainPosition, mainClient, windowClient), expected);
    }

    void centreOnMainCentresOuterFrameOnOuterFrame_data()
    {
        QTest::addColumn<QPoint>("mainPosition");
        QTest::addColumn<QSize>("mainOuter");
        QTest::addColumn<QSize>("windowOuter");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("table window on a framed main window")
            << QPoint(100, 50) << QSize(410, 360) << QSize(412, 440) << QPoint(99, 10);
        QTest::newRow("equal sizes share the corner")
            << QPoint(30, 40) << QSize(410, 410) << QSize(410, 410) << QPoint(30, 40);
        QTest::newRow("smaller window")
            << QPoint(0, 0) << QSize(600, 500) << QSize(410, 410) << QPoint(95, 45);
        QTest::newRow("odd difference drops the half")
            << QPoint(0, 0) << QSize(415, 415) << QSize(410, 410) << QPoint(2, 2);
    }

    void centreOnMainCentresOuterFrameOnOuterFrame()
    {
        QFETCH(QPoint, mainPosition);
        QFETCH(QSize, mainOuter);
        QFETCH(QSize, windowOuter);
        QFETCH(QPoint, expected);
        QCOMPARE(centreOnMainPosition(mainPosition, mainOuter, windowOuter), expected);
    }

    void mainClientAreaIsTheCentralWidgetBelowTheMenuBar()
    {
        FakeMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(mainClientSize(main), QSize(400, 300));
        QVERIFY(main.height() > 300); // the menu bar is outside the client area
    }

    void endWindowIsPlacedByTheClientFormula()
    {
        FakeMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QPoint mainCorner = main.frameGeometry().topLeft();

        GameOverDialog end(&main);
        centreOnMainClient(end, main);
        end.show();
        QVERIFY(QTest::qWaitForWindowExposed(&end));

        // 257 x 65 centred on 400 x 300, counted from the main window's outer corner.
        QCOMPARE(end.frameGeometry().topLeft(), mainCorner + QPoint(71, 117));
    }

    void tableWindowIsPlacedByTheOuterFormulaOnceItsFrameIsKnown_data()
    {
        QTest::addColumn<bool>("framelessMain");
        QTest::newRow("main window with a frame") << false;
        // A frameless main window makes the guess for the dialog's frame wrong whenever the
        // platform gives the dialog a frame; the placement must still end up exact.
        QTest::newRow("frameless main window: the guess is corrected") << true;
    }

    void tableWindowIsPlacedByTheOuterFormulaOnceItsFrameIsKnown()
    {
        QFETCH(bool, framelessMain);
        FakeMainForm main;
        main.setWindowFlag(Qt::FramelessWindowHint, framelessMain);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QRect mainFrame = main.frameGeometry();

        HighScoreTable table;
        HighScoresDialog scores(table, &main);
        centreOnMain(scores, main);
        scores.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scores));

        const QSize outer = scores.frameGeometry().size();
        const QPoint expected(mainFrame.left() + (mainFrame.width() - outer.width()) / 2,
                              mainFrame.top() + (mainFrame.height() - outer.height()) / 2);
        QTRY_COMPARE(scores.frameGeometry().topLeft(), expected);
    }

    // Under a window manager the frame is drawn only when the window is mapped; the window must
    // still end up centred by it, and stay there.
    void mainWindowIsCentredOnTheScreenByItsFrame()
    {
        FakeMainForm main;
        centreOnScreen(main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        const auto centred = [&] { return centredOn(*main.screen(), main.frameGeometry().size()); };
        QTRY_COMPARE(main.frameGeometry().topLeft(), centred());
        // Nothing comes after that moves it away again.
        QTest::qWait(200);
        QCOMPARE(main.frameGeometry().topLeft(), centred());
    }

    // The About window belongs to the main window but is centred on the screen the main window
    // is on, by its own frame, wherever the main window stands on that screen.
    void aboutWindowIsCentredOnTheMainWindowsScreenByItsFrame()
    {
        // The last screen: on a desktop of two, not the one windows go to by default.
        QScreen *screen = QGuiApplication::screens().constLast();
        FakeMainForm main;
        main.move(screen->geometry().topLeft() + QPoint(30, 20));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(main.screen(), screen);

        HighScoreTable table;
        const auto about = openOver(Window::About, main, table);
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));

        QTRY_COMPARE(about->frameGeometry().topLeft(),
                     centredOn(*screen, about->frameGeometry().size()));
        QTest::qWait(200);
        QCOMPARE(about->frameGeometry().topLeft(),
                 centredOn(*screen, about->frameGeometry().size()));
    }

    void playerMovingAWindowIsNotUndone_data()
    {
        QTest::addColumn<Window>("kind");
        QTest::newRow("table window") << Window::Table;
        QTest::newRow("About window") << Window::About;
    }

    void playerMovingAWindowIsNotUndone()
    {
        QFETCH(Window, kind);
        FakeMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        HighScoreTable table;
        const auto window = openOver(kind, main, table);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();

        const QPoint dragged = window->pos() + QPoint(37, 23);
        window->move(dragged);
        // A window manager answers a move later, with the older answers first.
        QTRY_COMPARE(window->pos(), dragged);
        QTest::qWait(200);
        QCOMPARE(window->pos(), dragged);
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
