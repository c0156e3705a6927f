#include "ui/MainWindow.h"

#include "ui/HelpDocument.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/BoardView.h"
#include "ui/DialogStyle.h"
#include "ui/dialogs/GameOverDialog.h"
#include "ui/dialogs/NameEntryDialog.h"
#include "ui/dialogs/HighScoresDialog.h"
#include "core/scores/Settings.h"
#include "ui/WindowPlacement.h"
#include "ui/sound/ClipPlayer.h"

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

namespace tonnix {

MainWindow::MainWindow()
    : MainWindow(Replacements{})
{
}

MainWindow::MainWindow(const Replacements &replacements)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                               | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                               | Qt::WindowCloseButtonHint)
    , settingsFile(replacements.settingsPath.isEmpty() ? settingsFilePath() : replacements.settingsPath)
    , pacer(replacements.pacer ? *replacements.pacer : static_cast<Pacer &>(realPacer))
    , random(replacements.random ? *replacements.random : static_cast<RandomSource &>(realRandom))
    , realClips(replacements.clips ? nullptr : std::make_unique<ClipPlayer>(pacer))
    , clips(replacements.clips ? *replacements.clips : *realClips)
    , flash(*this, inputLock, clips, pacer, sound)
    , controller({*this, geometry, flash, inputLock, pacer, clips, sound, scores, random})
{
    setWindowTitle(QStringLiteral("Tonnix"));
    setFont(windowFont());

    boardView = new BoardView(geometry, [this](int corner) { return borderCycle.borderColour(corner); }, this);
    setCentralWidget(boardView);
    connect(boardView, &BoardView::pressed, this, &MainWindow::HandlePadPress);
    connect(boardView, &BoardView::padActivated, this, &MainWindow::pressPad);

    buttonNewGame = new QPushButton(QStringLiteral("&New Game   F2"), boardView);
    buttonNewGame->setFont(regularFont());
    buttonNewGame->setGeometry(twipsRect(2685, 5730, 1635, 375));
    connect(buttonNewGame, &QPushButton::clicked, this, &MainWindow::StartNewGame);

    buildMenus();
    // The window has a fixed frame: its client area never changes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    tmrChangeColours.setInterval(100);
    connect(&tmrChangeColours, &QTimer::timeout, this, &MainWindow::StepBorderColours);
    // The design's 5000 ms is never used: every start sets the interval first.
    TimeOutTimer.setInterval(5000);
    connect(&TimeOutTimer, &QTimer::timeout, this, [this] { controller.TimeOutTick(); });

    Form_Load();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    menuFile = menuBar()->addMenu(QStringLiteral("&Game"));
    menuItemNew = menuFile->addAction(QStringLiteral("&New"), this, &MainWindow::StartNewGame);
    menuItemNew->setShortcut(Qt::Key_F2);
    menuFile->addSeparator();
    menuItemHighScores = menuFile->addAction(QStringLiteral("&High Scores"), this, &MainWindow::ShowHighScores);
    menuFile->addSeparator();
    menuItemExit = menuFile->addAction(QStringLiteral("&Exit"), this, &QWidget::close);
    menuItemExit->setShortcut(Qt::CTRL | Qt::Key_X);

    menuOptions = menuBar()->addMenu(QStringLiteral("&Options"));
    mnuAniBorders = menuOptions->addAction(QStringLiteral("&Animated Borders"), this, &MainWindow::mnuAniBorders_Click);
    mnuAniBorders->setCheckable(true);
    mnuAniBorders->setChecked(true);
    menuItemSound = menuOptions->addAction(QStringLiteral("&Sound"), this, &MainWindow::menuItemSound_Click);
    menuItemSound->setCheckable(true);
    menuItemSound->setChecked(true);
    menuItemSoundType = menuOptions->addMenu(QStringLiteral("Sound &Type"));
    menuItemSoundType->menuAction()->setVisible(false);

    // The instruments form one radio group; the choice has no other effect.
    auto *instruments = new QActionGroup(this);
    instruments->setExclusive(true);
    for (auto [item, caption] : {std::pair{&menuItemDrums, "&Drums"}, {&menuItemGuitar, "&Guitar"},
                                 {&menuItemOrgan, "&Organ"}, {&menuItemPiano, "&Piano"}}) {
        *item = menuItemSoundType->addAction(QString::fromLatin1(caption));
        (*item)->setCheckable(true);
        instruments->addAction(*item);
    }
    menuItemPiano->setChecked(true);

    menuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    menuItemViewHelp = menuHelp->addAction(QStringLiteral("&View Help"), this, &MainWindow::ViewHelp);
    menuItemViewHelp->setShortcut(Qt::Key_F1);
    // Hidden: neither shown nor reachable by its shortcut.
    menuItemViewHelp->setVisible(false);
    menuItemAbout = menuHelp->addAction(QStringLiteral("&About"), this, &MainWindow::ShowAbout);
}

void MainWindow::Form_Load()
{
    // 1. Centring needs the outer size, known once the window is shown (showCentred).
    const StoredOptions stored = LoadSettings(settingsFile, scores);

    // 2. Animated borders.
    aniBordersOn = stored.aniBorders != 0;
    mnuAniBorders->setChecked(aniBordersOn);
    if (aniBordersOn)
        tmrChangeColours.start();

    // 3. Sound.
    sound.soundSetting = stored.soundSetting;
    applySoundOption();

    // 4. Corner start colours.
    borderCycle.ResetBorderColours();

    // 5. The high-score table was read with the options. 6. The random generator.
    random.reseedFromClock();

    // 7. The board geometry is fixed by the client size (geometry member). 8. Idle game state.
    controller.playState = StateBusy;
    controller.sequenceLength = 0;
    controller.pressCount = 0;
    controller.timeOutInterval = 2500;
}

void MainWindow::applySoundOption()
{
    menuItemSound->setChecked(sound.isOn());
    menuItemSoundType->setEnabled(sound.isOn());
}

void MainWindow::showCentred()
{
    centreOnScreen();
    show();
}

void MainWindow::centreOnScreen()
{
    CentreOnScreen(*this);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (placedOnce)
        return;
    placedOnce = true;
    // The window manager adds its frame only once the window is mapped: centre again by the
    // real outer size as soon as it is known.
    QTimer::singleShot(0, this, &MainWindow::centreOnScreen);
}

void MainWindow::StartNewGame()
{
    if (!menuItemNew->isEnabled() || isClosing)
        return;
    controller.StartNewGame();
}

void MainWindow::HandlePadPress(float x, float y)
{
    // While a pad is lit the mouse belongs to the game, not to the player.
    if (inputLock.isLocked())
        return;
    controller.HandlePadPress(x, y);
}

Pad MainWindow::padForKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return NoPad;
    if (modifiers & Qt::KeypadModifier) {
        // With Num Lock off the keypad sends its navigation keys instead of digits.
        switch (key) {
        case Qt::Key_9: case Qt::Key_PageUp: return 1;
        case Qt::Key_7: case Qt::Key_Home: return 2;
        case Qt::Key_1: case Qt::Key_End: return 3;
        case Qt::Key_3: case Qt::Key_PageDown: return 4;
        default: return NoPad;
        }
    }
    switch (key) {
    case Qt::Key_W: return 1;
    case Qt::Key_Q: return 2;
    case Qt::Key_A: return 3;
    case Qt::Key_S: return 4;
    default: return NoPad;
    }
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    const Pad pad = padForKey(event->key(), event->modifiers());
    if (!isPad(pad)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key is one press.
    if (!event->isAutoRepeat())
        pressPad(pad);
}

void MainWindow::pressPad(Pad pad)
{
    // Judged exactly like a click on the pad, lock included.
    if (inputLock.isLocked())
        return;
    controller.HandlePad(pad);
}

void MainWindow::announce(const QString &message)
{
    announcement = message;
    boardView->setAccessibleDescription(message);
    QAccessibleEvent changed(boardView, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent alert(boardView, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void MainWindow::ShowHighScores()
{
    if (isClosing)
        return;
    HighScoresDialog table(scores, this);
    CentreOnMain(table, *this);
    table.exec();
}

void MainWindow::ShowAbout()
{
    if (isClosing)
        return;
    AboutDialog about(this);
    about.exec();
}

void MainWindow::ViewHelp()
{
    if (!openHelpDocument()) {
        QMessageBox::warning(this, QStringLiteral("Tonnix"),
                             QStringLiteral("Windows Write or TONNIX.WRI not found"));
    }
}

void MainWindow::menuItemSound_Click()
{
    // The action has already toggled its own check mark.
    sound.soundSetting = menuItemSound->isChecked() ? SoundOn : SoundOff;
    applySoundOption();
}

void MainWindow::mnuAniBorders_Click()
{
    // The action has already toggled its own check mark.
    aniBordersOn = mnuAniBorders->isChecked();
    if (aniBordersOn) {
        tmrChangeColours.start();
    } else {
        tmrChangeColours.stop();
        // Back to the start colours without drawing them: the patches keep their last colours
        // until the window is next repainted.
        borderCycle.ResetBorderColours();
    }
}

void MainWindow::StepBorderColours()
{
    borderCycle.StepBorderColours([this](int corner) { boardView->drawCorner(corner); });
}

void MainWindow::setNewGameEnabled(bool enabled)
{
    buttonNewGame->setEnabled(enabled);
    menuItemNew->setEnabled(enabled);
}

void MainWindow::startTimeOut(int milliseconds)
{
    TimeOutTimer.setInterval(milliseconds);
    TimeOutTimer.start();
}

void MainWindow::stopTimeOut()
{
    TimeOutTimer.stop();
    TimeOutTimer.setInterval(controller.timeOutInterval);
}

void MainWindow::showEndForm(const QString &reason)
{
    if (isClosing)
        return;
    GameOverDialog end(this);
    CentreOnMainClient(end, *this);
    end.setReason(reason);
    end.exec();
}

void MainWindow::showEndHighScore(const QString &reason)
{
    if (isClosing)
        return;
    NameEntryDialog end(scores, settingsFile, clips, sound, this);
    CentreOnMainClient(end, *this);
    end.setReason(reason);
    end.exec();
}

void MainWindow::drawPadLit(Pad pad)
{
    boardView->drawPadLit(pad);
}

void MainWindow::drawPadNormal(Pad pad)
{
    boardView->drawPadNormal(pad);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!isClosing) {
        isClosing = true;
        // A failed write leaves the previous file whole; there is nothing more to do about it.
        SaveOptions(settingsFile, sound.soundSetting, aniBordersOn);
        tmrChangeColours.stop();
        TimeOutTimer.stop();
        realPacer.stopAll();
        inputLock.unlockCursor();
        // Every other window goes too, whether or not it may be closed by the player.
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window == this || !window->isVisible())
                continue;
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->done(QDialog::Rejected);
            else
                window->close();
        }
        // Ends the nested loops of waits and modal windows as well as the main loop; the game
        // steps that were waiting see the close and unwind.
        QCoreApplication::exit(0);
    }
    event->accept();
}

} // namespace tonnix
