/*
 * Tests of the main window, mostly driven through Fixture: a FakeMainWindow with a fake clock,
 * scripted pads (`random.pads`), recorded clips and an ini file path. A typical test sets the
 * pads, triggers menuItemNew, then presses by key, mouse or screen-reader action, calling f.settle
 * between steps. The checks cover the menus and options, how they are read from and written to the
 * ini file, the painting of the board, its corners and their animation, and when sound is
 * prepared. They also cover the high-score tables per press time, input that must be dropped,
 * tooltips, and the real-clock time limit. Parts are found by object name through part().
 */
#include "core/game/BorderCycle.h"
#include "support/CornerNumbers.h"
#include "support/FakeMainWindow.h"
#include "support/ModalWatcher.h"
#include "support/TestFiles.h"

#include "ui/BoardView.h"
#include "ui/Game.h"
#include "ui/MainWindow.h"
#include "ui/platform/PreciseClock.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QActionGroup>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cmath>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

// The window's parts, found as bug reports and tools name them.
template <class T>
T *part(QObject &window, const char *name)
{
    // Object names are the lookup key, so renaming a widget, action or timer breaks these tests.
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    // qFatal aborts the whole test binary instead of failing one case, so a missing part stops
    // every later test too.
    if (!found)
        qFatal("the main window has no %s", name);
    return found;
}

QAction *action(QObject &window, const char *name)
{
    return part<QAction>(window, name);
}

QTimer *timer(QObject &window, const char *name)
{
    return part<QTimer>(window, name);
}

QColor at(const QImage &image, QPoint p)
{
    return image.pixelColor(p);
}

QColor rgb(Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

// A point well inside pad `pad`, in board pixels.
QPoint padPoint(Pad pad)
{
    // The board's centre is (237.5, 206.5), and each pad point lies 70 px into its quarter. For
    // example, TopLeft gives (167, 136) and BottomRight gives (307, 276) after int truncation.
    const double cx = 475 / 2.0, cy = 413 / 2.0, off = 70;
    const bool right = pad == Pad::TopRight || pad == Pad::BottomRight;
    const bool lower = pad == Pad::BottomLeft || pad == Pad::BottomRight;
    return QPoint(int(cx + (right ? off : -off)), int(cy + (lower ? off : -off)));
}

QPoint cornerPoint(int corner)
{
    // Corner 1 is (15,15) at top left, 2 is (460,15), 3 is (460,398) and 4 is (15,398): 15 px
    // inside the 475x413 board's edges.
    return QPoint((corner == 1 || corner == 4) ? 15 : 460, (corner == 1 || corner == 2) ? 15 : 398);
}

struct Fixture : FakeMainWindow {
    using FakeMainWindow::FakeMainWindow;

    // Reads the whole ini file as bytes, so tests can check for exact text such as "Sound= 10".
    QByteArray saved() const
    {
        QFile file(path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // grab() renders the board widget to an image even before the window is shown.
    QImage board() { return form->board().grab().toImage(); }
};

// Animation off, so the corners keep their start colours and pixel checks stay stable.
const QByteArray StillCorners = "[Options]\nAniBorders= 0\n";

// A table of ten scores of 50: no short game makes it, so every game ends in the plain
// game-over window.
QByteArray fullTable()
{
    // Writes Name0..Name9 and Score0..Score9 pairs, with a space before each value, after the
    // Options section.
    QByteArray ini = "[Options]\nAniBorders= 0\n[HighScores]\n";
    for (int i = 0; i < 10; ++i)
        ini += "Name" + QByteArray::number(i) + "=Ann\nScore" + QByteArray::number(i) + "= 50\n";
    return ini;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theMenusHoldTheirItemsWithCaptionsShortcutsAndChecks_data();
    void theMenusHoldTheirItemsWithCaptionsShortcutsAndChecks();
    void soundTypesFormOneRadioGroup();
    void theHelpItemStaysHiddenAndF1AsksForTheHelpPage();
    void aMissingHelpDocumentIsReported();
    void aWindowFromTheMenuHoldsThePlaybackUntilItCloses_data();
    void aWindowFromTheMenuHoldsThePlaybackUntilItCloses();
    void theWindowHasItsFixedClientSizeAndButton();
    void theBoardShowsDimPadsAndStartColouredCorners();
    void drawingAPadShowsItAndOtherNumbersDrawNothing();
    void theCornersFollowTheCycleWhileAnimated();
    void switchingTheAnimationOffShowsTheStartColoursAtTheNextRepaint();
    void aStepStillToBePaintedShowsWhenTheAnimationIsSwitchedOff();
    void theSoundGetsReadyWhenANewGameBecomesLikely_data();
    void theSoundGetsReadyWhenANewGameBecomesLikely();
    void anAnimationTickRepaintsOnlyTheCorners();
    void optionsAreReadAtLoadAndWrittenAtClose_data();
    void optionsAreReadAtLoadAndWrittenAtClose();
    void soundMenuSwitchesTheOptionAndTheSoundTypeMenu();
    void anOptionIsOnDiskAsSoonAsItChanges_data();
    void anOptionIsOnDiskAsSoonAsItChanges();
    void aPadPressedBehindTheEndWindowEndsNoSecondGame();
    void aGameAtAnotherTimePerPressEntersOnlyItsOwnTable_data();
    void aGameAtAnotherTimePerPressEntersOnlyItsOwnTable();
    void keysPressThePadsTheyMirror_data();
    void keysPressThePadsTheyMirror();
    void keysAreIgnoredWhenNoPressIsDue();
    void aHeldKeyCountsOnce();
    void duringAFlashTheMouseIsHiddenAndItsPressesSwallowed();
    void screenReadersFindFourNamedPadButtons();
    void restingOnTheBoardOpensNoTooltip_data();
    void restingOnTheBoardOpensNoTooltip();
    void everyPixelOfThePadsIsThePadAClickThereWouldPress_data();
    void everyPixelOfThePadsIsThePadAClickThereWouldPress();
    void theMenuBarHasTheMenusRegularFont();
    void theTimeLimitRunsOutTwoAndAHalfSecondsAfterItStarts_data();
    void theTimeLimitRunsOutTwoAndAHalfSecondsAfterItStarts();
};

// Rows give the state a fresh window has without an ini file: sound, piano, 2.5 seconds and
// animated borders checked; Sound Type and View Help hidden.
void MainWindowTest::theMenusHoldTheirItemsWithCaptionsShortcutsAndChecks_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("checked");

    QTest::newRow("menuItemNew") << "menuItemNew"
                                 << "&New" << QKeySequence(Qt::Key_F2) << true << false;
    QTest::newRow("menuItemHighScores") << "menuItemHighScores"
                                        << "&High Scores" << QKeySequence() << true << false;
    QTest::newRow("menuItemExit") << "menuItemExit"
                                  << "&Exit" << QKeySequence(Qt::CTRL | Qt::Key_X) << true << false;
    QTest::newRow("mnuAniBorders") << "mnuAniBorders"
                                   << "&Animated Borders" << QKeySequence() << true << true;
    QTest::newRow("menuItemSound") << "menuItemSound"
                                   << "&Sound" << QKeySequence() << true << true;
    QTest::newRow("menuItemSoundType") << "menuItemSoundType"
                                       << "Sound &Type" << QKeySequence() << false << false;
    QTest::newRow("menuItemPiano") << "menuItemPiano"
                                   << "&Piano" << QKeySequence() << true << true;
    QTest::newRow("menuItemDrums") << "menuItemDrums"
                                   << "&Drums" << QKeySequence() << true << false;
    QTest::newRow("menuItemPressTime2500") << "menuItemPressTime2500"
                                           << "&2.5 Seconds" << QKeySequence() << true << true;
    QTest::newRow("menuItemNoTimeLimit") << "menuItemNoTimeLimit"
                                         << "&No Limit" << QKeySequence() << true << false;
    QTest::newRow("menuItemViewHelp") << "menuItemViewHelp"
                                      << "&View Help" << QKeySequence(Qt::Key_F1) << false << false;
    QTest::newRow("menuItemAbout") << "menuItemAbout"
                                   << "&About" << QKeySequence() << true << false;
}

void MainWindowTest::theMenusHoldTheirItemsWithCaptionsShortcutsAndChecks()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, visible);
    QFETCH(bool, checked);

    Fixture f;
    MainWindow &m = *f.form;
    // Sound Type is a submenu, so its menu action carries the caption, visibility and check state.
    QAction *found = item == u"menuItemSoundType"
                         ? part<QMenu>(m, "menuItemSoundType")->menuAction()
                         : action(m, qPrintable(item));
    QCOMPARE(found->text(), caption);
    QCOMPARE(found->shortcut(), shortcut);
    QCOMPARE(found->isVisible(), visible);
    QCOMPARE(found->isChecked(), checked);

    // The menu bar must hold exactly Game, Options and Help, in that order.
    const QList<QAction *> menus = m.menuBar()->actions();
    QCOMPARE(menus.size(), 3);
    QCOMPARE(menus[0]->text(), QStringLiteral("&Game"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Options"));
    QCOMPARE(menus[2]->text(), QStringLiteral("&Help"));
    // New, gap, High Scores, gap, Exit.
    const QList<QAction *> game = part<QMenu>(m, "menuFile")->actions();
    QCOMPARE(game.size(), 5);
    QVERIFY(game[1]->isSeparator() && game[3]->isSeparator());
}

void MainWindowTest::soundTypesFormOneRadioGroup()
{
    Fixture f;
    MainWindow &m = *f.form;
    // Organ comes after Piano, the default, so this also shows that Piano gets unchecked: the
    // sound types are exclusive.
    action(m, "menuItemOrgan")->trigger();
    QVERIFY(action(m, "menuItemOrgan")->isChecked());
    QVERIFY(!action(m, "menuItemPiano")->isChecked());
    QVERIFY(!action(m, "menuItemDrums")->isChecked());
    QVERIFY(!action(m, "menuItemGuitar")->isChecked());
}

void MainWindowTest::theHelpItemStaysHiddenAndF1AsksForTheHelpPage()
{
    // The test program has no help page beside it: F1 says so, in words of its own.
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowActive(&m));
    // F1 must not go through the hidden View Help action, which stays untriggered; the message
    // comes another way.
    QSignalSpy triggered(action(m, "menuItemViewHelp"), &QAction::triggered);
    QString text;
    // The watcher's callback returns true for a widget it handled, and `handled` counts those.
    testing::ModalWatcher watcher([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return false;
        text = box->text();
        box->accept();
        return true;
    });
    QTest::keyClick(&m, Qt::Key_F1);
    QTRY_COMPARE(watcher.handled, 1);
    QCOMPARE(text, QStringLiteral("The help page could not be opened."));
    QCOMPARE(triggered.count(), 0);
    QVERIFY(!action(m, "menuItemViewHelp")->isVisible());
}

// Triggering the action directly gives a different message from the F1 path: this one names the
// document and uses a warning icon.
void MainWindowTest::aMissingHelpDocumentIsReported()
{
    // The test program has no help page beside it.
    Fixture f;
    MainWindow &m = *f.form;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    testing::ModalWatcher watcher([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return false;
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        box->accept();
        return true;
    });
    action(m, "menuItemViewHelp")->trigger();
    QTRY_COMPARE(watcher.handled, 1);
    QCOMPARE(text, QStringLiteral("Windows Write or TONNIX.WRI not found"));
    QCOMPARE(title, QStringLiteral("Tonnix"));
    QCOMPARE(icon, QMessageBox::Warning);
}

void MainWindowTest::aWindowFromTheMenuHoldsThePlaybackUntilItCloses_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("About") << "menuItemAbout";
    QTest::newRow("High Scores") << "menuItemHighScores";
    // The test program has no help page beside it: a message box says so.
    QTest::newRow("the help's message") << "menuItemViewHelp";
}

void MainWindowTest::aWindowFromTheMenuHoldsThePlaybackUntilItCloses()
{
    QFETCH(QString, item);
    Fixture f(StillCorners);
    const RoundController &game = f.form->game().controller();
    // A new game is first in PlaybackLit, with its first pad lit.
    action(*f.form, "menuItemNew")->trigger();
    QCOMPARE(game.phase(), RoundPhase::PlaybackLit);

    action(*f.form, qPrintable(item))->trigger();
    QTRY_VERIFY(QApplication::activeModalWidget());
    QWidget *window = QApplication::activeModalWidget();
    // Five seconds on the fake clock while the window is open must neither move the phase on nor
    // change the lit pad.
    f.clock.advance(milliseconds(5000));
    QCOMPARE(game.phase(), RoundPhase::PlaybackLit);
    QCOMPARE(f.form->board().litPad(), f.form->game().controller().sequenceAt(1));

    window->close();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Closing the modal window must release the hold on the round.
    QVERIFY(!game.isHeld());
    // The pad goes dim as the window closes, and the gap after it takes its usual length.
    f.clock.advance(milliseconds(0));
    QCOMPARE(game.phase(), RoundPhase::PlaybackGap);
    QCOMPARE(f.clock.untilWake(), RoundController::GapBetweenFlashes);
}

void MainWindowTest::theWindowHasItsFixedClientSizeAndButton()
{
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QCOMPARE(m.windowTitle(), QStringLiteral("Tonnix"));
    QCOMPARE(m.board().size(), QSize(475, 413));
    QCOMPARE(m.minimumSize(), m.maximumSize());
    QVERIFY(!(m.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m.windowFlags() & Qt::WindowMinimizeButtonHint);
    auto *newGame = part<QPushButton>(m, "buttonNewGame");
    QCOMPARE(newGame->text(), QStringLiteral("&New Game   F2"));
    // The window's font is bold, but the button must not inherit it.
    QVERIFY(m.font().bold());
    QVERIFY(!newGame->font().bold());

    // The button sits below the board, with grey between it and the pads.
    const QRect button = newGame->geometry();
    QVERIFY(m.board().rect().contains(button));
    const QImage image = f.board();
    // The row two pixels above the button must be background grey (192,192,192) all along its
    // width.
    for (int x = button.left(); x <= button.right(); ++x)
        QCOMPARE(at(image, QPoint(x, button.top() - 2)), QColor(192, 192, 192));
}

void MainWindowTest::theBoardShowsDimPadsAndStartColouredCorners()
{
    Fixture f(StillCorners);
    const QImage image = f.board();
    // At rest every pad shows its normal colour, and corners 1 to 4 show the cycle's start
    // colours.
    for (const Pad pad : AllPads)
        QCOMPARE(at(image, padPoint(pad)), rgb(padNormalColour(pad)));
    QCOMPARE(at(image, cornerPoint(1)), QColor(128, 128, 0));
    QCOMPARE(at(image, cornerPoint(2)), QColor(0, 128, 0));
    QCOMPARE(at(image, cornerPoint(3)), QColor(128, 0, 0));
    QCOMPARE(at(image, cornerPoint(4)), QColor(0, 0, 128));
    QCOMPARE(at(image, QPoint(30, 206)), QColor(192, 192, 192)); // grey left of the board
}

void MainWindowTest::drawingAPadShowsItAndOtherNumbersDrawNothing()
{
    Fixture f(StillCorners);
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    const QImage before = f.board();
    // Pad::None and Pad(5) are not pads: drawing them must leave the image identical.
    m.board().drawPadLit(Pad::None);
    m.board().drawPadNormal(Pad(5));
    QCOMPARE(f.board(), before);

    m.board().drawPadLit(Pad::BottomLeft);
    QCOMPARE(at(f.board(), padPoint(Pad::BottomLeft)), QColor(0, 255, 0));
    QCOMPARE(at(f.board(), padPoint(Pad::TopRight)), QColor(0, 0, 128));
    // Drawing the pad normal again must restore exactly the image from before it was lit.
    m.board().drawPadNormal(Pad::BottomLeft);
    QCOMPARE(f.board(), before);
}

void MainWindowTest::theCornersFollowTheCycleWhileAnimated()
{
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QVERIFY(timer(m, "tmrChangeColours")->isActive());
    // Steps every 100 ms, and only while the window is shown.
    QCOMPARE(timer(m, "tmrChangeColours")->interval(), 100);
    // Waits until at least one tick has moved corner 1 off its olive start colour.
    QTRY_VERIFY(m.borders().borderColour(testing::cornerNumbered(1)) != BorderCycle::Olive);
    // The timer is stopped so the grabbed image and the model's colours cannot drift apart between
    // the two reads.
    timer(m, "tmrChangeColours")->stop();
    const QImage image = f.board();
    for (int corner = 1; corner <= 4; ++corner)
        QCOMPARE(at(image, cornerPoint(corner)),
                 rgb(m.borders().borderColour(testing::cornerNumbered(corner))));
}

// Three colour states are tracked. borders() is the cycle, cornerColour is what the board will
// paint next, and shownCornerColour is what it last painted. Switching off resets the first two at
// once; the third follows only when a paint happens.
void MainWindowTest::switchingTheAnimationOffShowsTheStartColoursAtTheNextRepaint()
{
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QTRY_VERIFY(m.borders().borderColour(testing::cornerNumbered(1)) != BorderCycle::Olive);
    QTRY_VERIFY(m.board().shownCornerColour(testing::cornerNumbered(1)) != BorderCycle::Olive);
    action(m, "mnuAniBorders")->trigger();
    QVERIFY(!action(m, "mnuAniBorders")->isChecked());
    QVERIFY(!timer(m, "tmrChangeColours")->isActive());
    // The cycle starts afresh; the corners show their last colours until the next repaint.
    QCOMPARE(m.borders().borderColour(testing::cornerNumbered(1)), BorderCycle::Olive);
    QCOMPARE(m.board().cornerColour(testing::cornerNumbered(1)), BorderCycle::Olive);
    // Processing events alone must not repaint the corners to the start colours.
    QCoreApplication::processEvents();
    QVERIFY(m.board().shownCornerColour(testing::cornerNumbered(1)) != BorderCycle::Olive);

    m.board().repaint();
    QCOMPARE(m.board().shownCornerColour(testing::cornerNumbered(1)), BorderCycle::Olive);
    QCOMPARE(at(f.board(), cornerPoint(1)), QColor(128, 128, 0));

    // Switched on, they follow the cycle from its start.
    action(m, "mnuAniBorders")->trigger();
    QVERIFY(timer(m, "tmrChangeColours")->isActive());
    // Switched on again, the cycle starts over, so corner 2 is back at its start colour, green.
    QCOMPARE(m.borders().borderColour(testing::cornerNumbered(2)), BorderCycle::Green);
    QCOMPARE(m.board().cornerColour(testing::cornerNumbered(2)), BorderCycle::Green);
}

void MainWindowTest::theSoundGetsReadyWhenANewGameBecomesLikely_data()
{
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("duringAGame");
    QTest::addColumn<bool>("ready");
    // In these files Sound= 10 is on and 11 is off. The fullTable row has no Sound key, so it uses
    // the default, on.
    const QByteArray on = "[Options]\nAniBorders= 0\nSound= 10\n";
    const QByteArray off = "[Options]\nAniBorders= 0\nSound= 11\n";
    QTest::newRow("the pointer reaches New Game") << "pointer" << on << false << true;
    QTest::newRow("the Game menu opens") << "menu" << on << false << true;
    QTest::newRow("the window becomes active") << "activation" << on << false << true;
    QTest::newRow("the pointer reaches New Game, sound off") << "pointer" << off << false << false;
    QTest::newRow("the Game menu opens during a game") << "menu" << on << true << false;
    QTest::newRow("a game ends") << "end" << fullTable() << true << true;
}

void MainWindowTest::theSoundGetsReadyWhenANewGameBecomesLikely()
{
    QFETCH(QString, sign);
    QFETCH(QByteArray, ini);
    QFETCH(bool, duringAGame);
    QFETCH(bool, ready);
    Fixture f(ini);
    MainWindow &m = *f.form;
    // One pad is scripted, and the new game's playback plays exactly one clip. That is the one
    // recorded call expected at the end.
    if (duringAGame) {
        f.random.pads = {1};
        action(m, "menuItemNew")->trigger();
        f.settle();
    }
    // Snapshot of how many clips were prepared, so only the sign being tested counts.
    const int before = f.clips.expected;
    if (sign == u"pointer") {
        auto *newGame = part<QPushButton>(m, "buttonNewGame");
        const QPointF inside = newGame->rect().center();
        // A synthetic enter event sent straight to the button, so no real pointer is needed.
        QEnterEvent enter(inside, inside, newGame->mapToGlobal(inside));
        QApplication::sendEvent(newGame, &enter);
    } else if (sign == u"menu") {
        auto *menu = part<QMenu>(m, "menuFile");
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    } else if (sign == u"activation") {
        m.show();
        QVERIFY(QTest::qWaitForWindowActive(&m));
    } else {
        // A wrong pad against a full table: the game-over window, closed as a player does.
        testing::ModalWatcher watcher([](QWidget *w) {
            auto *window = qobject_cast<QDialog *>(w);
            if (window)
                window->accept();
            return window != nullptr;
        });
        // S presses pad 4 while pad 1 was played: a wrong press. A score of 0 cannot enter a table
        // of 50s, so the plain game-over dialog appears and the watcher accepts it.
        QTest::keyClick(&m, Qt::Key_S);
        f.settle();
        QTRY_COMPARE(watcher.handled, 1);
        f.settle();
        // After the game ends, New Game must be usable again.
        QVERIFY(part<QPushButton>(m, "buttonNewGame")->isEnabled());
    }
    QCOMPARE(f.clips.expected > before, ready);
    // Preparing sound must play nothing: the only recorded call is the running game's playback.
    // The end row is skipped because its game has played clips of its own.
    if (sign != u"end") {
        // Nothing is played for it.
        QCOMPARE(f.clips.calls.size(), duringAGame ? std::size_t(1) : std::size_t(0));
    }
}

// A busy event loop may not yet have painted the last step when the animation is switched off;
// that paint must show the step, not the start colours.
void MainWindowTest::aStepStillToBePaintedShowsWhenTheAnimationIsSwitchedOff()
{
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QTimer *animation = timer(m, "tmrChangeColours");
    QVERIFY(animation->isActive());
    // Invoking a signal by name emits it synchronously. This steps the cycle and schedules a
    // paint, but the paint has not run yet, hence the mismatch checked two lines below.
    QVERIFY(QMetaObject::invokeMethod(animation, "timeout"));
    const Corner first = testing::cornerNumbered(1);
    const Rgb stepped = m.board().cornerColour(first);
    QVERIFY(stepped != BorderCycle::Olive);
    QVERIFY(m.board().shownCornerColour(first) != stepped);

    action(m, "mnuAniBorders")->trigger();
    // The pending paint runs here, and it must show the stepped colour, not the start colour the
    // switch-off set.
    QCoreApplication::processEvents();
    QCOMPARE(m.board().shownCornerColour(first), stepped);
    m.board().repaint();
    QCOMPARE(m.board().shownCornerColour(first), BorderCycle::Olive);
}

void MainWindowTest::anAnimationTickRepaintsOnlyTheCorners()
{
    // Event filter that records the region of each paint event on the board. It returns false so
    // the painting itself still happens.
    struct PaintSpy : QObject {
        QList<QRegion> painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted.append(static_cast<QPaintEvent *>(event)->region());
            return false;
        }
    } spy;

    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    m.board().installEventFilter(&spy);
    // Waits for at least three animation paints.
    QTRY_VERIFY(spy.painted.size() >= 3); // three ticks at least

    // Each repaint covers the four corners' quarter squares (100 px and a pixel's margin), one
    // in each corner, and nothing more.
    for (const QRegion &region : std::as_const(spy.painted)) {
        QCOMPARE(region.rectCount(), 4);
        for (const QRect &r : region) {
            QVERIFY2(r.width() <= 102 && r.height() <= 102,
                     qPrintable(QStringLiteral("repainted %1x%2").arg(r.width()).arg(r.height())));
            // 474 and 412 are the last column and row of the 475x413 board, so each rectangle must
            // touch both a vertical and a horizontal edge.
            const bool atACorner =
                (r.left() == 0 || r.right() == 474) && (r.top() == 0 || r.bottom() == 412);
            QVERIFY(atACorner);
        }
    }
}

void MainWindowTest::optionsAreReadAtLoadAndWrittenAtClose_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("soundChecked");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<QByteArray>("written");

    // No file means sound on and animation on, and closing writes "Sound= 10".
    QTest::newRow("no file") << QByteArray() << true << true << QByteArray("Sound= 10");
    // A Sound value of 7 leaves the sound item unchecked and is written back unchanged.
    QTest::newRow("sound 7 stays 7")
        << QByteArray("[Options]\nSound= 7\n") << false << true << QByteArray("Sound= 7");
    // The lowercase section and uppercase key are still read; 5 counts as on, and the value is
    // written back as -1 under the key as spelled in the file.
    QTest::newRow("AniBorders 5 is on")
        << QByteArray("[options]\nANIBORDERS=5\n") << true << true << QByteArray("ANIBORDERS=-1");
    QTest::newRow("AniBorders 0 is off") << QByteArray("[Options]\nAniBorders= 0\nSound= 11\n")
                                         << false << false << QByteArray("AniBorders= 0");
}

void MainWindowTest::optionsAreReadAtLoadAndWrittenAtClose()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, soundChecked);
    QFETCH(bool, animated);
    QFETCH(QByteArray, written);

    Fixture f(ini);
    MainWindow &m = *f.form;
    QCOMPARE(action(m, "menuItemSound")->isChecked(), soundChecked);
    // The Sound Type menu is enabled only while sound is on.
    QCOMPARE(part<QMenu>(m, "menuItemSoundType")->isEnabled(), soundChecked);
    QCOMPARE(action(m, "mnuAniBorders")->isChecked(), animated);
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    // The corners change only where they are seen: from the window's first showing on.
    QCOMPARE(timer(m, "tmrChangeColours")->isActive(), animated);
    m.close();
    // Closing the window is what writes these options.
    QVERIFY2(f.saved().contains(written), f.saved().constData());
}

void MainWindowTest::soundMenuSwitchesTheOptionAndTheSoundTypeMenu()
{
    Fixture f;
    MainWindow &m = *f.form;
    // Each trigger flips the game's sound setting and the Sound Type menu's enabled state
    // together.
    action(m, "menuItemSound")->trigger();
    QCOMPARE(m.game().sound().setting, Sound::Off);
    QVERIFY(!action(m, "menuItemSound")->isChecked());
    QVERIFY(!part<QMenu>(m, "menuItemSoundType")->isEnabled());
    action(m, "menuItemSound")->trigger();
    QCOMPARE(m.game().sound().setting, Sound::On);
    QVERIFY(part<QMenu>(m, "menuItemSoundType")->isEnabled());
}

void MainWindowTest::anOptionIsOnDiskAsSoonAsItChanges_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("written");
    // The whole file is compared byte for byte, so key order, spacing and the absence of other
    // sections all matter.
    QTest::newRow("sound off") << "menuItemSound"
                               << QByteArray("[Options]\nSound= 11\nAniBorders=-1\n");
    QTest::newRow("corners still")
        << "mnuAniBorders" << QByteArray("[Options]\nSound= 10\nAniBorders= 0\n");
}

void MainWindowTest::anOptionIsOnDiskAsSoonAsItChanges()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, written);
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    action(m, qPrintable(option))->trigger();
    QCOMPARE(f.saved(), written);
}

void MainWindowTest::aPadPressedBehindTheEndWindowEndsNoSecondGame()
{
    // A screen reader's press action reaches a pad button whatever window is over the board; a
    // mouse click cannot. Neither may judge a press while the game's end is on screen.
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    // Pads 1 then 2: W is right for round 1, and S (pad 4) is wrong at the start of round 2. The
    // score of 1 enters the empty table, so the name-entry dialog opens.
    f.random.pads = {1, 2};
    action(m, "menuItemNew")->trigger();
    f.settle();
    QTest::keyClick(&m, Qt::Key_W); // round 1 right
    f.settle();
    QTest::keyClick(&m, Qt::Key_S); // round 2 wrong: a score of 1 makes the empty table
    f.settle();
    auto *entry = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    QVERIFY(entry);
    QCOMPARE(entry->objectName(), QStringLiteral("EndHighScore"));

    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(&m.board());
    // Three passes press every pad button through its accessibility action while the entry dialog
    // is open.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < board->childCount(); ++i) {
            QAccessibleInterface *child = board->child(i);
            if (child->role() == QAccessible::Button && child->actionInterface())
                child->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
    }
    // The buttons click a moment after the action: let them, and the game run on.
    QTest::qWait(300);
    f.settle();
    // The same entry dialog must still be the modal one, with no second end of game behind it.
    QCOMPARE(QApplication::activeModalWidget(), entry);
    QCOMPARE(m.findChildren<QDialog *>(QStringLiteral("EndHighScore")).size(), 1);

    // Typing a name and pressing Return stores the entry and opens the high-scores window, which
    // is then closed.
    QTest::keyClicks(entry->findChild<QLineEdit *>(QStringLiteral("name1")), QStringLiteral("Ann"));
    QTest::keyClick(entry->findChild<QLineEdit *>(QStringLiteral("name1")), Qt::Key_Return);
    QTRY_VERIFY(QApplication::activeModalWidget() && QApplication::activeModalWidget() != entry);
    QApplication::activeModalWidget()->close();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m.game().controller().phase(), RoundPhase::Idle);
    QCOMPARE(m.game().highScores().displayName(0), QStringLiteral("Ann"));
    QCOMPARE(m.game().highScores().score(1), qint16(0)); // one game, one entry
    // A second game's score of 1 would show up in the file as Score1.
    QVERIFY2(!f.saved().contains("Score1= 1"), f.saved().constData());
}

void MainWindowTest::aGameAtAnotherTimePerPressEntersOnlyItsOwnTable_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<PressTime>("time");
    QTest::addColumn<int>("pauseMs"); // before the first press
    QTest::addColumn<QString>("title");
    // Each pause before the first press is longer than the standard limit but within the chosen
    // one, so only the chosen time lets round 1 pass.
    QTest::newRow("10 s") << "menuItemPressTime10000" << PressTime::TenSeconds << 9000
                          << "High Scores (10 s per press)";
    QTest::newRow("no limit") << "menuItemNoTimeLimit" << PressTime::NoLimit << 30000
                              << "High Scores (no time limit)";
}

void MainWindowTest::aGameAtAnotherTimePerPressEntersOnlyItsOwnTable()
{
    QFETCH(QString, item);
    QFETCH(PressTime, time);
    QFETCH(int, pauseMs);
    QFETCH(QString, title);

    // The standard table is full of 50s: a score of 1 could never enter it.
    Fixture f(fullTable());
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    action(m, qPrintable(item))->trigger();
    QCOMPARE(m.game().pressTime(), time);
    HighScoreTables stored = emptyHighScoreTables();
    // The new press time is in the file as soon as it is chosen, before any game.
    QCOMPARE(loadSettings(f.path(), stored).pressTime, time);

    f.random.pads = {1, 2};
    action(m, "menuItemNew")->trigger();
    f.settle();
    // The time cannot change under a game.
    QVERIFY(!part<QMenu>(m, "menuItemTimePerPress")->isEnabled());
    f.clock.advance(milliseconds(pauseMs));
    QTest::keyClick(&m, Qt::Key_W); // round 1 right, slow as it was
    f.settle();
    // Round 1 passed despite the long pause: the game is on to round 2.
    QCOMPARE(m.game().controller().sequenceLength(), 2);
    QTest::keyClick(&m, Qt::Key_S); // round 2 wrong: a score of 1
    f.settle();
    auto *entry = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    QVERIFY(entry);
    QCOMPARE(entry->objectName(), QStringLiteral("EndHighScore"));
    QTest::keyClicks(entry->findChild<QLineEdit *>(QStringLiteral("name1")), QStringLiteral("Kim"));
    QTest::keyClick(entry->findChild<QLineEdit *>(QStringLiteral("name1")), Qt::Key_Return);
    QTRY_VERIFY(QApplication::activeModalWidget() && QApplication::activeModalWidget() != entry);
    QWidget *table = QApplication::activeModalWidget();
    QCOMPARE(table->objectName(), QStringLiteral("HighScoresForm"));
    QCOMPARE(table->windowTitle(), title);
    table->close();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(part<QMenu>(m, "menuItemTimePerPress")->isEnabled());

    // Its own table has the score, on screen and on disk; the standard one is as it was.
    QCOMPARE(m.game().highScores().displayName(0), QStringLiteral("Kim"));
    // The file is read again so the stored tables reflect this game's save.
    loadSettings(f.path(), stored);
    QCOMPARE(stored[indexOf(time)].displayName(0), QStringLiteral("Kim"));
    QCOMPARE(stored[indexOf(time)].score(0), qint16(1));
    // The standard table, both in memory and on disk, must still hold ten scores of 50.
    for (const HighScoreTable &standard :
         {m.game().highScores(PressTime::Standard), stored[indexOf(PressTime::Standard)]}) {
        for (int i = 0; i < HighScoreCount; ++i)
            QCOMPARE(standard.score(i), qint16(50));
    }

    // Back at the standard time, High Scores shows the standard table under its own title.
    action(m, "menuItemPressTime2500")->trigger();
    // Choosing 2.5 seconds switches the current table back to the standard one, whose top name is
    // Ann.
    QCOMPARE(m.game().highScores().displayName(0), QStringLiteral("Ann"));
    action(m, "menuItemHighScores")->trigger();
    QTRY_VERIFY(QApplication::activeModalWidget());
    QCOMPARE(QApplication::activeModalWidget()->windowTitle(), QStringLiteral("High Scores"));
    QApplication::activeModalWidget()->close();
    QCOMPARE(m.game().highScores(time).displayName(0), QStringLiteral("Kim"));
}

void MainWindowTest::keysPressThePadsTheyMirror_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("pad");
    // The letters and keypad digits mirror the pads' places: 1 top right, 2 top left, 3 bottom
    // left, 4 bottom right. Keypad keys with Num Lock off map like their digits; 9 on the main
    // keyboard and E press nothing.
    QTest::newRow("W") << int(Qt::Key_W) << false << 1;
    QTest::newRow("Q") << int(Qt::Key_Q) << false << 2;
    QTest::newRow("A") << int(Qt::Key_A) << false << 3;
    QTest::newRow("S") << int(Qt::Key_S) << false << 4;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << true << 1;
    QTest::newRow("keypad 7") << int(Qt::Key_7) << true << 2;
    QTest::newRow("keypad 1") << int(Qt::Key_1) << true << 3;
    QTest::newRow("keypad 3") << int(Qt::Key_3) << true << 4;
    QTest::newRow("keypad PgUp (Num Lock off)") << int(Qt::Key_PageUp) << true << 1;
    QTest::newRow("keypad End (Num Lock off)") << int(Qt::Key_End) << true << 3;
    QTest::newRow("9 on the main keyboard") << int(Qt::Key_9) << false << 0;
    QTest::newRow("E") << int(Qt::Key_E) << false << 0;
}

void MainWindowTest::keysPressThePadsTheyMirror()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(int, pad);

    Fixture f; // sound on: a press shows up as its pad's clip
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowActive(&m));
    // A key that presses nothing still needs a running game, so pad 1 is scripted.
    f.random.pads = {pad == 0 ? 1 : pad};
    action(m, "menuItemNew")->trigger();
    f.settle();
    QCOMPARE(m.game().controller().phase(), RoundPhase::AwaitingPress);
    // The log is cleared so only clips caused by the key are counted.
    f.log.clear();

    QTest::keyClick(&m, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    f.settle();
    if (pad == 0) {
        QCOMPARE(f.log.countPrefix("clip"), 0);
        QCOMPARE(m.game().controller().pressCount(), 0);
    } else {
        // A mirrored key must play its pad's clip and, being right, complete round 1.
        QVERIFY2(
            f.log.events.contains(QStringLiteral("clip %1 sync").arg(clipName(padClip(Pad(pad))))),
            qPrintable(f.log.events.join(", ")));
        QCOMPARE(m.game().controller().sequenceLength(), 2); // the right pad: on to round 2
    }
}

void MainWindowTest::keysAreIgnoredWhenNoPressIsDue()
{
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowActive(&m));

    QTest::keyClick(&m, Qt::Key_W); // before the first game
    QCOMPARE(f.log.countPrefix("clip"), 0);

    // During playback and during a press's flash, a key press is dropped like a click.
    f.random.pads = {1, 1, 1};
    int keysTried = 0;
    // Every clip played, whether in playback or in a press's flash, fires a W press at that
    // moment.
    f.clips.onPlay = [&](Clip) {
        ++keysTried;
        QTest::keyClick(&m, Qt::Key_W);
    };
    action(m, "menuItemNew")->trigger();
    f.settle();
    QTest::keyClick(&m, Qt::Key_W); // the real press of round 1
    f.settle();
    f.clips.onPlay = nullptr;
    // None of the injected presses may count: round 2 is reached by the one real press, and no
    // press of round 2 has been taken.
    QVERIFY(keysTried >= 3);
    QCOMPARE(m.game().controller().sequenceLength(), 2);
    QCOMPARE(m.game().controller().pressCount(), 0);
    QCOMPARE(m.game().controller().phase(), RoundPhase::AwaitingPress);
}

void MainWindowTest::aHeldKeyCountsOnce()
{
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowActive(&m));
    f.random.pads = {1, 1};
    action(m, "menuItemNew")->trigger();
    f.settle();
    f.log.clear();

    QKeyEvent first(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"), false);
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"), true);
    // An auto-repeated press is dropped: no clip plays and round 1 is not completed.
    QApplication::sendEvent(&m, &repeated);
    QCOMPARE(f.log.countPrefix("clip"), 0);
    QCOMPARE(m.game().controller().sequenceLength(), 1);
    QApplication::sendEvent(&m, &first);
    f.settle();
    QCOMPARE(m.game().controller().sequenceLength(), 2); // one press: round 1 complete
}

void MainWindowTest::duringAFlashTheMouseIsHiddenAndItsPressesSwallowed()
{
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    // A cursor pushed before the game stands for the player's own; it must survive the game's
    // changes.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); // whatever the player had before
    f.random.pads = {3, 3};
    action(m, "menuItemNew")->trigger();
    f.settle();

    QList<Qt::CursorShape> shapes;
    int pressesTried = 0;
    // On each clip, records the cursor shown and tries a click on the bottom-left pad.
    f.clips.onPlay = [&](Clip) {
        shapes.append(QGuiApplication::overrideCursor()->shape());
        ++pressesTried;
        QTest::mouseClick(&m.board(), Qt::LeftButton, {}, padPoint(Pad::BottomLeft));
    };
    QTest::mouseClick(&m.board(), Qt::LeftButton, {},
                      padPoint(Pad::BottomLeft)); // completes round 1
    f.settle();
    f.clips.onPlay = nullptr;

    QVERIFY(pressesTried >= 3); // the press's flash and round 2's playback
    // The cursor is blank at every clip, both during the flash and during the playback.
    QVERIFY(std::all_of(shapes.begin(), shapes.end(), [](auto s) { return s == Qt::BlankCursor; }));
    QCOMPARE(m.game().controller().sequenceLength(), 2);
    QCOMPARE(m.game().controller().pressCount(), 0);
    // The cursor the player had is back, and only it.
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void MainWindowTest::screenReadersFindFourNamedPadButtons()
{
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(&m.board());
    QVERIFY(board);
    QStringList names;
    for (int i = 0; i < board->childCount(); ++i) {
        QAccessibleInterface *child = board->child(i);
        if (child->role() == QAccessible::Button && child->text(QAccessible::Name).contains(u"pad"))
            names.append(child->text(QAccessible::Name));
    }
    // Sorted, so the order of the accessible children does not matter.
    names.sort();
    QCOMPARE(names, QStringList({"Blue pad, top right", "Green pad, bottom left",
                                 "Red pad, top left", "Yellow pad, bottom right"}));

    // Their press action is a press of the pad.
    f.random.pads = {2};
    action(m, "menuItemNew")->trigger();
    f.settle();
    f.log.clear();
    for (int i = 0; i < board->childCount(); ++i) {
        QAccessibleInterface *child = board->child(i);
        if (child->text(QAccessible::Name) == u"Red pad, top left")
            child->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // A pressed button clicks a moment later; the right pad completes round 1.
    QTRY_VERIFY((f.settle(), m.game().controller().sequenceLength() == 2));
    QCOMPARE(f.log.events.first(), QStringLiteral("clip TopLeftPad sync"));
    QVERIFY(m.lastAnnouncement().startsWith(u"Round 2"));
}

void MainWindowTest::restingOnTheBoardOpensNoTooltip_data()
{
    QTest::addColumn<QPoint>("point");
    for (const Pad pad : AllPads)
        QTest::newRow(qPrintable(padName(pad))) << padPoint(pad);
    // Also the centre, the grey outside the disc, and a corner.
    QTest::newRow("the centre") << QPoint(237, 206);
    QTest::newRow("the grey") << QPoint(30, 206);
    QTest::newRow("a corner") << cornerPoint(2);
}

void MainWindowTest::restingOnTheBoardOpensNoTooltip()
{
    // A tooltip is a window over the board: a press on it would never reach the pad below.
    QFETCH(QPoint, point);
    Fixture f(StillCorners);
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));

    // A synthetic tooltip request at the point, as a resting pointer would send.
    QHelpEvent resting(QEvent::ToolTip, point, m.board().mapToGlobal(point));
    QApplication::sendEvent(&m.board(), &resting);
    QVERIFY(!QToolTip::isVisible());
    QVERIFY(QToolTip::text().isEmpty());
    // No widget may carry tooltip text at all, not only the board.
    for (const QWidget *w : m.findChildren<QWidget *>())
        QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->toolTip()));
}

void MainWindowTest::everyPixelOfThePadsIsThePadAClickThereWouldPress_data()
{
    // 0 means no pad lit; any other value is the number of the pad drawn lit.
    QTest::addColumn<int>("lit");
    QTest::newRow("all dim") << 0;
    for (const Pad pad : AllPads)
        QTest::newRow(qPrintable(QStringLiteral("pad %1 lit").arg(padNumber(pad))))
            << padNumber(pad);
}

void MainWindowTest::everyPixelOfThePadsIsThePadAClickThereWouldPress()
{
    // The pads abut, each in its own colour: no background shows between them (the grey cross
    // that smoothed quarters leave where they meet on a half pixel), and the line where two
    // meet is where a click changes from one to the other. Only the rim is smoothed.
    QFETCH(int, lit);
    Fixture f(StillCorners);
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    if (lit)
        m.board().drawPadLit(Pad(lit));
    const QImage image = f.board();

    const BoardGeometry geometry(MainClientWidth, MainClientHeight);
    // The geometry works in 15 units per board pixel, as the divisions here show. The test uses
    // the pixel's centre (x + 0.5) for the disc test, and keeps 2 px inside the radius to stay off
    // the smoothed rim.
    const double cx = geometry.boardCentreX() / 15, cy = geometry.boardCentreY() / 15;
    const double inside = geometry.boardRadius() / 15 - 2; // clear of the smoothed rim
    int checked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > inside)
                continue;
            // The hit test at the pixel's top-left corner decides the colour this pixel must have:
            // the pad's lit colour if it is the lit pad, otherwise its normal colour.
            const Pad pad = geometry.hitTestPad(float(x * 15), float(y * 15)); // a click at (x, y)
            const QColor expected =
                rgb(padNumber(pad) == lit ? padLitColour(pad) : padNormalColour(pad));
            if (at(image, QPoint(x, y)) != expected) {
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1,%2 is %3, a click there presses pad %4 (%5)")
                        .arg(x)
                        .arg(y)
                        .arg(at(image, QPoint(x, y)).name())
                        .arg(padNumber(pad))
                        .arg(expected.name())));
            }
            ++checked;
        }
    }
    // More than 70000 pixels must be checked, so an empty or misplaced disc cannot pass.
    QVERIFY(checked > 70000); // the whole disc but its rim
}

void MainWindowTest::theMenuBarHasTheMenusRegularFont()
{
    // The window's own font is bold; it must not reach the menu bar, whose menus (windows of
    // their own) show the desktop's regular menu font.
    Fixture f;
    MainWindow &m = *f.form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QVERIFY(m.font().bold());
    QVERIFY(!m.menuBar()->font().bold());
    // Each menu's font must equal the menu bar's, which is the regular, not bold, one.
    for (const char *menu : {"menuFile", "menuOptions", "menuHelp"})
        QCOMPARE(m.menuBar()->font(), part<QMenu>(m, menu)->font());
}

void MainWindowTest::theTimeLimitRunsOutTwoAndAHalfSecondsAfterItStarts_data()
{
    QTest::addColumn<bool>("afterAPress");
    QTest::newRow("after the playback") << false;
    QTest::newRow("after a correct press") << true;
}

void MainWindowTest::theTimeLimitRunsOutTwoAndAHalfSecondsAfterItStarts()
{
    // On the real clock, with sound off (the fake clips take no time): the limit starts when
    // the playback or the press's flash has ended, and the game ends once it and the allowance
    // for a press on its way have passed. The bounds are wide enough for a busy machine;
    // bench_timeout measures the real figure.
    QFETCH(bool, afterAPress);
    QTemporaryDir dir;
    // A real MainWindow with its own seams instead of Fixture, so the clock is the real monotonic
    // one.
    const QString ini = dir.filePath(QStringLiteral("TONNIX.INI"));
    QVERIFY(testing::writeBytes(ini, fullTable() + "Sound= 11\n"));
    GameSeams seams{ini};
    // A reference to the scripted random is kept so pads can still be set after the seams are
    // moved into the window.
    ScriptedRandom &random = handOver(seams.random, std::make_unique<ScriptedRandom>());
    seams.clips = std::make_unique<RecordingClipPlayback>();
    MainWindow m(std::move(seams));
    m.show();
    QVERIFY(QTest::qWaitForWindowActive(&m));

    std::optional<Instant> endShownAt;
    // Records the real instant the game-over dialog appears, then closes it.
    testing::ModalWatcher closeGameOver([&](QWidget *w) {
        auto *dialog = qobject_cast<QDialog *>(w);
        if (dialog) {
            endShownAt = PreciseClock::monotonicNow();
            dialog->done(QDialog::Accepted);
        }
        return dialog != nullptr;
    });

    const RoundController &game = m.game().controller();
    random.pads = {1, 1};
    action(m, "menuItemNew")->trigger(); // round 1 played back
    // With a press: round 2 is reached, and its first press restarts the limit, so the game ends
    // after one of two presses.
    if (afterAPress) {
        QTRY_COMPARE(game.phase(), RoundPhase::AwaitingPress);
        QTest::keyClick(&m, Qt::Key_W); // completes round 1; round 2 is played back
        QTRY_COMPARE(game.sequenceLength(), 2);
        QTRY_COMPARE(game.phase(), RoundPhase::AwaitingPress);
        QTest::keyClick(&m, Qt::Key_W); // the first of two: the limit starts again
        QCOMPARE(game.pressCount(), 1);
    }
    QTRY_COMPARE(game.phase(), RoundPhase::AwaitingPress);
    // turnStarted is taken after the poll notices the phase, which is somewhat later than the real
    // start. So the measured limit can only come out at or under TimeOutInterval, and must be
    // within 500 ms of it.
    const Instant turnStarted = PreciseClock::monotonicNow();
    const Instant deadline = game.pressDeadline();
    // Within the polling of the wait above.
    const milliseconds limit = deadline - turnStarted;
    QVERIFY2(limit <= RoundController::TimeOutInterval
                 && limit > RoundController::TimeOutInterval - milliseconds(500),
             qPrintable(QString::number(limit.count())));

    QTRY_VERIFY_WITH_TIMEOUT(endShownAt.has_value(), 10000);
    // The end may show no sooner than the deadline plus the allowance for a press on its way, and
    // less than a second after the deadline.
    const milliseconds late = *endShownAt - deadline;
    QVERIFY2(late >= RoundController::LatePressAllowance && late < milliseconds(1000),
             qPrintable(QString::number(late.count())));
    // Without a press the score is 0; after a correct round 1 it is 1.
    QCOMPARE(m.lastAnnouncement(),
             QStringLiteral("Game over, you scored %1").arg(afterAPress ? 1 : 0));
}

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
