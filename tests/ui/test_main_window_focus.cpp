// The pads from the keyboard: New Game has the focus at start, Tab goes on round the four pads,
// the board rings the pad with the focus, and Space or Enter presses it, judged like a click.

#include "support/FakeMainWindow.h"

#include "ui/BoardView.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

// A main window on fakes, its corners still.
struct Fixture : FakeMainWindow {
    Fixture()
        : FakeMainWindow("[Options]\nAniBorders= 0\n")
    {
    }

    BoardView &board() const { return form->board(); }
    QPushButton *newGame() const
    {
        return form->findChild<QPushButton *>(QStringLiteral("buttonNewGame"));
    }

    QImage picture() const
    {
        return board().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Tab until `pad` has the focus; false when it never comes.
    bool tabTo(Pad pad)
    {
        for (int i = 0; i < 6 && board().focusedPad() != pad; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return board().focusedPad() == pad;
    }

    void newGame(Pad first)
    {
        random.pads = {padNumber(first), padNumber(first)};
        form->findChild<QAction *>(QStringLiteral("menuItemNew"))->trigger();
        settle();
    }
};

// The part of the board a pad's quarter covers, in board pixels.
QRect quarter(Pad pad)
{
    const int cx = 238, cy = 207; // the pixels on the centre lines belong to pads 1, 3 and 4
    const QRect whole(0, 0, 475, 413);
    switch (pad) {
    case Pad::TopRight: return QRect(QPoint(cx, 0), QPoint(whole.right(), cy - 1));
    case Pad::TopLeft: return QRect(QPoint(0, 0), QPoint(cx - 1, cy - 1));
    case Pad::BottomLeft: return QRect(QPoint(0, cy), QPoint(cx - 1, whole.bottom()));
    default: return QRect(QPoint(cx, cy), whole.bottomRight());
    }
}

} // namespace

class MainWindowFocusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newGameHasTheFocusAtStartAndTabGoesRoundThePads();
    void aClickOnAPadLeavesTheFocusWhereItWas();
    void theFocusedPadIsRinged_data();
    void theFocusedPadIsRinged();
    void aPadTakingTheFocusFromADisabledNewGameIsNotRinged();
    void spaceOrEnterPressesTheFocusedPad_data();
    void spaceOrEnterPressesTheFocusedPad();
    void aHeldKeyOnAFocusedPadPressesOnce();
    void aKeyPressOnAFocusedPadIsSwallowedWhileAPadIsLit();
    void theFocusFollowsTheWindowOnTop_data();
    void theFocusFollowsTheWindowOnTop();
    void aShortcutReachingTheWindowBeforeItIsActiveStillRuns();
};

void MainWindowFocusTest::newGameHasTheFocusAtStartAndTabGoesRoundThePads()
{
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QCOMPARE(QApplication::focusWidget(), f.newGame());
    QCOMPARE(f.board().focusedPad(), Pad::None);

    // As one reads the board: top left, top right, bottom left, bottom right; then New Game.
    QList<Pad> order;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(f.board().focusedPad());
    }
    QCOMPARE(order, QList<Pad>({Pad::TopLeft, Pad::TopRight, Pad::BottomLeft, Pad::BottomRight}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.newGame());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(f.board().focusedPad(), Pad(4));
}

void MainWindowFocusTest::aClickOnAPadLeavesTheFocusWhereItWas()
{
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    for (const QPoint p : {QPoint(300, 100), QPoint(100, 300)}) {
        QTest::mouseClick(&f.board(), Qt::LeftButton, {}, p);
        QCOMPARE(QApplication::focusWidget(), f.newGame());
    }
}

void MainWindowFocusTest::theFocusedPadIsRinged_data()
{
    QTest::addColumn<int>("pad");
    QTest::addColumn<bool>("lit");
    for (const Pad pad : AllPads) {
        QTest::addRow("%s", qPrintable(padName(pad))) << int(pad) << false;
        QTest::addRow("%s, lit", qPrintable(padName(pad))) << int(pad) << true;
    }
}

void MainWindowFocusTest::theFocusedPadIsRinged()
{
    QFETCH(int, pad);
    QFETCH(bool, lit);
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    if (lit)
        f.board().drawPadLit(Pad(pad));
    const QImage without = f.picture();

    QVERIFY(f.tabTo(Pad(pad)));
    const QImage with = f.picture();
    // The ring lies inside the pad's quarter, near its edges: the middle of the pad and every
    // other quarter stay as they were.
    for (const Pad other : AllPads) {
        const QRect q = quarter(other);
        QCOMPARE(with.copy(q) != without.copy(q), other == Pad(pad));
    }
    const QRect q = quarter(Pad(pad));
    const QPoint centre(238, 207);
    const QPoint towardsPad(pad == 1 || pad == 4 ? 55 : -55, pad == 3 || pad == 4 ? 55 : -55);
    const QRect middle(centre + towardsPad - QPoint(20, 20), QSize(40, 40));
    QCOMPARE(with.copy(middle), without.copy(middle));
    // Black and white both, so that it shows on any pad, lit or dim.
    bool white = false, black = false;
    for (int y = q.top(); y <= q.bottom(); ++y) {
        for (int x = q.left(); x <= q.right(); ++x) {
            white = white || with.pixel(x, y) == qRgb(255, 255, 255);
            black = black || with.pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    QVERIFY(white && black);

    // Gone when the focus moves on.
    QVERIFY(f.tabTo(Pad(pad % 4 + 1)));
    QCOMPARE(f.picture().copy(q), without.copy(q));
}

void MainWindowFocusTest::aPadTakingTheFocusFromADisabledNewGameIsNotRinged()
{
    // A player who clicks New Game never asked for the keyboard's focus: when the button is
    // disabled for the game and the focus moves on to a pad by itself, no ring appears.
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    const QImage before = f.picture();
    f.random.pads = {1, 1};
    QTest::mouseClick(f.newGame(), Qt::LeftButton);
    f.settle();
    QVERIFY(!f.newGame()->isEnabled());
    QVERIFY(f.board().focusedPad() != Pad::None);
    // The round board alone: the button below it now shows disabled.
    const QRect pads(81, 50, 314, 314);
    QCOMPARE(f.picture().copy(pads), before.copy(pads));
}

void MainWindowFocusTest::spaceOrEnterPressesTheFocusedPad_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("pressed");
    QTest::newRow("Space") << int(Qt::Key_Space) << 3 << 3;
    QTest::newRow("Return") << int(Qt::Key_Return) << 2 << 2;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 4 << 4;
    // The pads' own keys still press their own pads.
    QTest::newRow("W on the red pad") << int(Qt::Key_W) << 2 << 1;
}

void MainWindowFocusTest::spaceOrEnterPressesTheFocusedPad()
{
    QFETCH(int, key);
    QFETCH(int, focused);
    QFETCH(int, pressed);
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QSignalSpy activated(&f.board(), &BoardView::padActivated);
    QVERIFY(f.tabTo(Pad(focused)));

    f.newGame(Pad(pressed));
    QCOMPARE(f.form->game().controller().phase(), RoundPhase::AwaitingPress);
    QVERIFY(f.tabTo(Pad(focused)));
    f.log.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    f.settle();
    // The right pad, with its note: on to round 2.
    QVERIFY2(
        f.log.events.contains(QStringLiteral("clip %1 sync").arg(clipName(padClip(Pad(pressed))))),
        qPrintable(f.log.events.join(u", ")));
    QCOMPARE(f.form->game().controller().sequenceLength(), 2);
    if (key != Qt::Key_W)
        QCOMPARE(activated.count(), 1);
}

void MainWindowFocusTest::aHeldKeyOnAFocusedPadPressesOnce()
{
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.newGame(Pad::TopRight);
    QVERIFY(f.tabTo(Pad::TopRight));
    f.log.clear();

    QWidget *button = QApplication::focusWidget();
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(button, &repeated);
    QCOMPARE(f.log.countPrefix("clip"), 0);
    QCOMPARE(f.form->game().controller().sequenceLength(), 1);
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false);
    QApplication::sendEvent(button, &first);
    f.settle();
    QCOMPARE(f.form->game().controller().sequenceLength(), 2);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(button, &release);
    QCOMPARE(f.form->game().controller().pressCount(), 0);
}

void MainWindowFocusTest::aKeyPressOnAFocusedPadIsSwallowedWhileAPadIsLit()
{
    // During playback and during a press's flash, Space on the focused pad is dropped like a
    // click.
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QVERIFY(f.tabTo(Pad::BottomRight));
    f.random.pads = {4, 4, 4};
    int keysTried = 0;
    f.clips.onPlay = [&](Clip) {
        ++keysTried;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    };
    f.form->findChild<QAction *>(QStringLiteral("menuItemNew"))->trigger();
    f.settle();
    QVERIFY(f.tabTo(Pad::BottomRight));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // the real press of round 1
    f.settle();
    f.clips.onPlay = nullptr;
    QVERIFY(keysTried >= 3);
    QCOMPARE(f.form->game().controller().sequenceLength(), 2);
    QCOMPARE(f.form->game().controller().pressCount(), 0);
    QCOMPARE(f.form->game().controller().phase(), RoundPhase::AwaitingPress);
}

void MainWindowFocusTest::theFocusFollowsTheWindowOnTop_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("About") << "menuItemAbout";
    QTest::newRow("High Scores") << "menuItemHighScores";
}

// A press due, a window from the menu, the time runs out behind it: the game-over window over it
// takes the focus, and each window that closes leaves it to the one under it, down to New Game.
void MainWindowFocusTest::theFocusFollowsTheWindowOnTop()
{
    QFETCH(QString, item);
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.newGame(Pad::TopLeft);
    QCOMPARE(f.form->game().controller().phase(), RoundPhase::AwaitingPress);

    f.form->findChild<QAction *>(item)->trigger();
    QTRY_VERIFY(QApplication::activeModalWidget());
    QWidget *menuWindow = QApplication::activeModalWidget();
    QTRY_COMPARE(QApplication::activeWindow(), menuWindow);
    QWidget *menuDefault = QApplication::focusWidget();
    QVERIFY(menuDefault && menuDefault->window() == menuWindow);

    f.clock.advance(RoundController::TimeOutInterval + RoundController::LatePressAllowance);
    QCOMPARE(f.form->game().controller().phase(), RoundPhase::GameOver);
    QTRY_VERIFY(QApplication::activeModalWidget() != menuWindow);
    QWidget *end = QApplication::activeModalWidget();
    QCOMPARE(end->objectName(), QStringLiteral("EndForm"));
    QTRY_COMPARE(QApplication::activeWindow(), end);
    QTRY_COMPARE(QApplication::focusWidget(), end->findChild<QPushButton *>("Command1"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::activeWindow(), menuWindow);
    QTRY_COMPARE(QApplication::focusWidget(), menuDefault);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::activeWindow(), f.form.get());
    QTRY_COMPARE(QApplication::focusWidget(), f.newGame());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.form->game().controller().phase(), RoundPhase::PlaybackLit);
}

// Qt's shortcuts go by the active window; a key that reaches the main window first still counts.
void MainWindowFocusTest::aShortcutReachingTheWindowBeforeItIsActiveStillRuns()
{
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(f.newGame(), &f2);
    QCOMPARE(f.form->game().controller().phase(), RoundPhase::PlaybackLit);
    // New Game is off now, and so is its key.
    f.settle();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(f.form.get(), &again);
    QCOMPARE(f.form->game().controller().sequenceLength(), 1);
}

QTEST_MAIN(MainWindowFocusTest)
#include "test_main_window_focus.moc"
