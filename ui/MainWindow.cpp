#include "ui/MainWindow.h"

#include "ui/Announcer.h"
#include "ui/BoardView.h"
#include "ui/CornerAnimation.h"
#include "ui/DialogStyle.h"
#include "ui/Game.h"
#include "ui/GameEnding.h"
#include "ui/PadKeys.h"
#include "ui/WindowFocus.h"
#include "ui/WindowPlacement.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/HighScoresDialog.h"
#include "ui/platform/HelpDocument.h"
#include "ui/platform/PreciseClock.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include <tuple>

namespace tonnix {

MainWindow::MainWindow()
    : MainWindow(GameSeams{})
{
}

MainWindow::MainWindow(GameSeams seams)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                               | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                               | Qt::WindowCloseButtonHint)
    , boardView(new BoardView(BoardGeometry(MainClientWidth, MainClientHeight), this))
    , parts(std::make_unique<Game>(std::move(seams), static_cast<RoundHost &>(*this), *boardView,
                                   boardView->boardGeometry(), *this))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tonnix"));
    setFont(windowFont());

    buildBoard();
    buildMenus();
    buildTimers();
    // New Game takes the focus whenever the main window does, while it can be pressed.
    windowFocus = new WindowFocus(*this, [this]() -> QWidget * {
        return newGameButton->isEnabled() ? newGameButton : nullptr;
    });
    // The window has a fixed frame: its client area never changes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    loadOptions();
    // A desktop session that ends (a logout) asks for our data first: the options go to disk
    // then, as they do when the window closes.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { parts->storeOptions(); });
    // The windows that end a game; the game is idle again once the last of them has closed.
    ending = new GameEnding(*this, parts->highScores(), parts->settingsPath(), parts->clips(),
                            parts->sound());
    connect(ending, &GameEnding::finished, this,
            [this] { parts->controller().endOfGameWindowClosed(); });
    connect(ending, &GameEnding::announcement, announcer, &Announcer::announce);
}

MainWindow::~MainWindow() = default;

const Game &MainWindow::game() const
{
    return *parts;
}

const BorderCycle &MainWindow::borders() const
{
    return cornerAnimation->cycle();
}

void MainWindow::buildBoard()
{
    boardView->setObjectName(QStringLiteral("board"));
    setCentralWidget(boardView);
    announcer = new Announcer(boardView);
    connect(boardView, &BoardView::pressed, this,
            [this](float x, float y, std::optional<Instant> madeAt) {
                parts->controller().handlePadPress(x, y, madeAt);
            });
    connect(boardView, &BoardView::padActivated, this,
            [this](Pad pad) { pressPad(pad, std::nullopt); });

    //: The button below the board; the key after the spaces starts a game too.
    newGameButton = new QPushButton(tr("&New Game   F2"), boardView);
    newGameButton->setObjectName(QStringLiteral("buttonNewGame"));
    newGameButton->setGeometry(twipsRect(2685, 5730, 1635, 375));
    setFittingFont(*newGameButton, regularFont());
    connect(newGameButton, &QPushButton::clicked, this,
            [this] { parts->controller().startNewGame(); });
    // The game starts from here: New Game has the focus at first, and Tab goes on to the pads.
    newGameButton->setFocus();
    newGameButton->installEventFilter(this);
}

void MainWindow::buildMenus()
{
    const auto named = [](auto *object, const char *name) {
        object->setObjectName(QString::fromLatin1(name));
        return object;
    };

    QMenu *game = named(menuBar()->addMenu(tr("&Game")), "menuFile");
    newAction =
        named(game->addAction(tr("&New"), this, [this] { parts->controller().startNewGame(); }),
              "menuItemNew");
    newAction->setShortcut(Qt::Key_F2);
    connect(game, &QMenu::aboutToShow, this, &MainWindow::expectNewGame);
    named(game->addSeparator(), "gap1");
    named(game->addAction(tr("&High Scores"), this, &MainWindow::showHighScores),
          "menuItemHighScores");
    named(game->addSeparator(), "gap2");
    QAction *exit = named(game->addAction(tr("&Exit"), this, &QWidget::close), "menuItemExit");
    exit->setShortcut(Qt::CTRL | Qt::Key_X);

    QMenu *options = named(menuBar()->addMenu(tr("&Options")), "menuOptions");
    //: The colour patches in the four corners of the window change colour slowly.
    animatedBordersAction =
        named(options->addAction(tr("&Animated Borders"), this, &MainWindow::toggleAnimatedBorders),
              "mnuAniBorders");
    animatedBordersAction->setCheckable(true);
    soundAction =
        named(options->addAction(tr("&Sound"), this, &MainWindow::toggleSound), "menuItemSound");
    soundAction->setCheckable(true);
    // A changed option goes to disk at once, after the change itself: a session that ends
    // without the window closing (the display gone, a crash, a power cut) keeps it too.
    for (QAction *option : {animatedBordersAction, soundAction})
        connect(option, &QAction::triggered, this, [this] { parts->storeOptions(); });
    //: A menu of instruments.
    soundTypeMenu = named(options->addMenu(tr("Sound &Type")), "menuItemSoundType");
    soundTypeMenu->menuAction()->setVisible(false);

    // The instruments form one radio group; the choice has no other effect.
    auto *instruments = new QActionGroup(this);
    instruments->setExclusive(true);
    for (auto [name, caption] : {std::pair{"menuItemDrums", QT_TR_NOOP("&Drums")},
                                 {"menuItemGuitar", QT_TR_NOOP("&Guitar")},
                                 {"menuItemOrgan", QT_TR_NOOP("&Organ")},
                                 {"menuItemPiano", QT_TR_NOOP("&Piano")}}) {
        QAction *item = named(soundTypeMenu->addAction(tr(caption)), name);
        item->setCheckable(true);
        item->setChecked(item->objectName() == u"menuItemPiano");
        instruments->addAction(item);
    }

    //: How long the player may take over each press; each choice keeps its own high scores.
    pressTimeMenu = named(options->addMenu(tr("Time per &Press")), "menuItemTimePerPress");
    auto *times = new QActionGroup(this);
    for (auto [time, name, caption] :
         {std::tuple{PressTime::Standard, "menuItemPressTime2500", QT_TR_NOOP("&2.5 Seconds")},
          {PressTime::FiveSeconds, "menuItemPressTime5000", QT_TR_NOOP("&5 Seconds")},
          {PressTime::TenSeconds, "menuItemPressTime10000", QT_TR_NOOP("&10 Seconds")},
          {PressTime::NoLimit, "menuItemNoTimeLimit", QT_TR_NOOP("&No Limit")}}) {
        QAction *item = named(pressTimeMenu->addAction(tr(caption)), name);
        item->setCheckable(true);
        item->setData(int(time));
        times->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, chosen = time] { choosePressTime(chosen); });
    }

    QMenu *help = named(menuBar()->addMenu(tr("&Help")), "menuHelp");
    QAction *viewHelp =
        named(help->addAction(tr("&View Help"), this, &MainWindow::viewHelp), "menuItemViewHelp");
    viewHelp->setShortcut(Qt::Key_F1);
    // Hidden: neither shown nor reachable by its shortcut.
    viewHelp->setVisible(false);
    named(help->addAction(tr("&About"), this, &MainWindow::showAbout), "menuItemAbout");
    // F1 opens the help page, though the menu keeps its help item hidden.
    QAction *helpKey = named(new QAction(this), "helpKey");
    helpKey->setShortcut(Qt::Key_F1);
    connect(helpKey, &QAction::triggered, this, &MainWindow::showHelp);
    addAction(helpKey);

    // The window's bold font would reach the menu bar, while its menus, windows of their own,
    // keep the desktop's menu font: bar and menus get the same one.
    QFont menuFont = QApplication::font("QMenu");
    // Every attribute set here, none inherited from the window.
    menuFont.setResolveMask(QFont::AllPropertiesResolved);
    menuBar()->setFont(menuFont);
}

void MainWindow::buildTimers()
{
    // The corners' timer, "tmrChangeColours", runs while the window is on screen.
    cornerAnimation = new CornerAnimation(*boardView, *this);
}

void MainWindow::loadOptions()
{
    // The options and tables come from the settings file, and the menus' check marks with them.
    parts->loadOptions();

    animatedBordersAction->setChecked(parts->animatedBorders());
    cornerAnimation->setOn(parts->animatedBorders());
    showSoundOption();
    for (QAction *item : pressTimeMenu->actions())
        item->setChecked(item->data().toInt() == int(parts->pressTime()));
}

void MainWindow::choosePressTime(PressTime time)
{
    // The menu is disabled while a game runs.
    parts->setPressTime(time);
    parts->storeOptions();
}

void MainWindow::showSoundOption()
{
    soundAction->setChecked(parts->sound().isOn());
    soundTypeMenu->setEnabled(parts->sound().isOn());
}

void MainWindow::showCentred()
{
    // Centred by the frame the window manager draws, as soon as it is known.
    centreOnScreen(*this);
    show();
}

void MainWindow::expectNewGame()
{
    // During a game its notes keep the output awake.
    if (newGameButton->isEnabled() && parts->sound().isOn())
        parts->clips().expectClip();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer reaches New Game a moment before the click.
    if (watched == newGameButton && event->type() == QEvent::Enter)
        expectNewGame();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        expectNewGame();
    QMainWindow::changeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // The letter keys by their place on the keyboard, whatever its layout.
    const Pad pad = padForKeyEvent(*event);
    if (!isPad(pad)) {
        if (triggerShortcut(*event))
            event->accept();
        else
            QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key is one press.
    if (!event->isAutoRepeat())
        pressPad(pad, PreciseClock::madeAt(*event));
}

// A key can reach the window a moment before Qt has made it the active window: just after it
// appeared, or while the focus comes back from a window that closed. Qt's shortcuts pass such a
// key by, to the window's own handler; the player meant it for the menu all the same.
bool MainWindow::triggerShortcut(const QKeyEvent &event)
{
    const QKeySequence pressed(event.keyCombination());
    const auto actions = findChildren<QAction *>();
    for (QAction *item : actions) {
        if (item->shortcut() == pressed && item->isVisible() && item->isEnabled()) {
            item->trigger();
            return true;
        }
    }
    return false;
}

void MainWindow::pressPad(Pad pad, std::optional<Instant> madeAt)
{
    // Judged exactly like a click on the pad. A window of the game over the board shuts every way
    // to the pads, also the accessible buttons' press action, which a modal window does not block
    // by itself.
    if (QApplication::activeModalWidget())
        return;
    parts->controller().handlePad(pad, madeAt);
}

void MainWindow::announce(const QString &message)
{
    announcer->announce(message);
}

const QString &MainWindow::lastAnnouncement() const
{
    return announcer->lastMessage();
}

void MainWindow::openOverBoard(QDialog *window)
{
    // Made anew for each showing, so each starts afresh (an empty name box, the table read anew).
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void MainWindow::openFromMenu(QDialog *window)
{
    parts->controller().hold();
    connect(window, &QDialog::finished, this, [this] { parts->controller().release(); });
    openOverBoard(window);
}

void MainWindow::showHighScores()
{
    auto *table = new HighScoresDialog(parts->highScores(), this);
    centreOnMain(*table, *this);
    openFromMenu(table);
}

void MainWindow::showAbout()
{
    openFromMenu(new AboutDialog(this));
}

void MainWindow::viewHelp()
{
    if (!openHelpDocument()) {
        //: Shown when the help page cannot be opened. Windows Write is a program and TONNIX.WRI
        //: a file: both names stay as they are.
        openFromMenu(new QMessageBox(QMessageBox::Warning, QStringLiteral("Tonnix"),
                                     tr("Windows Write or TONNIX.WRI not found"), QMessageBox::Ok,
                                     this));
    }
}

void MainWindow::showHelp()
{
    if (openHelpDocument())
        return;
    //: Shown when F1 finds no help page or the desktop cannot show it.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tonnix"),
                                tr("The help page could not be opened."), QMessageBox::Ok, this);
    const QString page = helpDocumentPath();
    QString why = tr("No help page was found beside the program or in its installed data.");
    if (!page.isEmpty()) {
        //: %1 is the path of the help page.
        why = tr("The desktop has no program to show %1.").arg(QDir::toNativeSeparators(page));
    }
    box->setInformativeText(why);
    openOverBoard(box);
}

void MainWindow::toggleSound()
{
    // The action has already toggled its own check mark.
    parts->setSound(soundAction->isChecked() ? Sound::On : Sound::Off);
    showSoundOption();
}

void MainWindow::toggleAnimatedBorders()
{
    // The action has already toggled its own check mark.
    parts->setAnimatedBorders(animatedBordersAction->isChecked());
    cornerAnimation->setOn(parts->animatedBorders());
}

void MainWindow::setNewGameEnabled(bool enabled)
{
    newGameButton->setEnabled(enabled);
    newAction->setEnabled(enabled);
    pressTimeMenu->setEnabled(enabled);
    // Back with the focus, which it had when the game started; the window itself has it meanwhile.
    // A player whose game has just ended may well start the next.
    if (enabled) {
        newGameButton->setFocus();
        expectNewGame();
    }
}

void MainWindow::showGameOver(const QString &reason)
{
    ending->showGameOver(reason);
}

void MainWindow::showNewHighScore(const QString &reason, const PendingHighScore &entry)
{
    ending->showNewHighScore(reason, entry);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    parts->storeOptions();
    cornerAnimation->stopForGood();
    parts->controller().stop();
    // Every other window goes too, whether or not the player may close it.
    closeWindowsOver(this);
    event->accept();
}

// A window goes before the windows it opened, so that none of them, ending, leads on to another.
void MainWindow::closeWindowsOver(QWidget *owner)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        QWidget *opener = window->parentWidget();
        if (!window->isVisible() || !opener || opener->window() != owner)
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->done(QDialog::Rejected);
        else
            window->close();
        closeWindowsOver(window);
    }
}

} // namespace tonnix
