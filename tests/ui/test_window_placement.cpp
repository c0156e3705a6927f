#include "core/scores/HighScoreTable.h"
#include "ui/WindowPlacement.h"
#include "ui/dialogs/GameOverDialog.h"
#include "ui/dialogs/HighScoresDialog.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

using namespace tonnix;

namespace {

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

        const QRect screen = main.screen()->geometry();
        const auto centred = [&] {
            const QRect frame = main.frameGeometry();
            return QPoint(screen.x() + (screen.width() - frame.width()) / 2,
                          screen.y() + (screen.height() - frame.height()) / 2);
        };
        QTRY_COMPARE(main.frameGeometry().topLeft(), centred());
        // Nothing comes after that moves it away again.
        QTest::qWait(200);
        QCOMPARE(main.frameGeometry().topLeft(), centred());
    }

    void playerMovingTheTableWindowIsNotUndone()
    {
        FakeMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        HighScoreTable table;
        HighScoresDialog scores(table, &main);
        centreOnMain(scores, main);
        scores.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scores));
        QCoreApplication::processEvents();

        const QPoint dragged = scores.pos() + QPoint(37, 23);
        scores.move(dragged);
        // A window manager answers a move later, with the older answers first.
        QTRY_COMPARE(scores.pos(), dragged);
        QTest::qWait(200);
        QCOMPARE(scores.pos(), dragged);
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
