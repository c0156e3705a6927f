#pragma once

#include "core/game/BoardGeometry.h"
#include "core/game/BorderCycle.h"
#include "ui/EventLoopPacer.h"
#include "ui/InputLock.h"
#include "core/game/PadFlash.h"
#include "core/game/RandomSource.h"
#include "core/game/RoundController.h"
#include "core/scores/HighScoreTable.h"
#include "core/sound/SoundOption.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class QAction;
class QActionGroup;
class QMenu;
class QPushButton;

namespace tonnix {

class BoardView;
class ClipPlayback;

// The game's main window: the board, the New Game button, the menus, and the round
// controller's timers and windows.
class MainWindow : public QMainWindow, private RoundHost, private PadSurface {
    Q_OBJECT

public:
    // What tests may put in place of the real thing; anything left empty is the real one.
    struct Replacements {
        QString settingsPath;
        Pacer *pacer = nullptr;
        ClipPlayback *clips = nullptr;
        RandomSource *random = nullptr;
    };

    MainWindow();
    explicit MainWindow(const Replacements &replacements);
    ~MainWindow() override;

    // Shows the main window centred on the screen by its outer size.
    void showCentred();

    RoundController &roundController() { return controller; }
    BoardView &board() { return *boardView; }
    const BorderCycle &borders() const { return borderCycle; }
    const HighScoreTable &highScores() const { return scores; }
    const SoundOption &soundOption() const { return sound; }
    bool aniBorders() const { return aniBordersOn; }
    const QString &settingsPath() const { return settingsFile; }
    bool closing() const override { return isClosing; }
    const QString &lastAnnouncement() const { return announcement; }

    // The pad a key presses: keypad 9, 7, 1, 3 and the letters W, Q, A, S mirror the board.
    static Pad padForKey(int key, Qt::KeyboardModifiers modifiers);

    QTimer tmrChangeColours;
    QTimer TimeOutTimer;

    QPushButton *buttonNewGame = nullptr;
    QMenu *menuFile = nullptr;
    QAction *menuItemNew = nullptr;
    QAction *menuItemHighScores = nullptr;
    QAction *menuItemExit = nullptr;
    QMenu *menuOptions = nullptr;
    QAction *mnuAniBorders = nullptr;
    QAction *menuItemSound = nullptr;
    QMenu *menuItemSoundType = nullptr;
    QAction *menuItemDrums = nullptr;
    QAction *menuItemGuitar = nullptr;
    QAction *menuItemOrgan = nullptr;
    QAction *menuItemPiano = nullptr;
    QMenu *menuHelp = nullptr;
    QAction *menuItemViewHelp = nullptr;
    QAction *menuItemAbout = nullptr;

    static constexpr int ClientWidthTwips = MainClientWidth;
    static constexpr int ClientHeightTwips = MainClientHeight;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildMenus();
    void Form_Load();
    void centreOnScreen();

    // Commands
    void StartNewGame();
    void ShowHighScores();
    void ShowAbout();
    void ViewHelp();
    void menuItemSound_Click();
    void mnuAniBorders_Click();
    void applySoundOption();
    void StepBorderColours();
    void ResetBorderColours();
    void HandlePadPress(float x, float y);
    void pressPad(Pad pad);

    // RoundHost
    void setNewGameEnabled(bool enabled) override;
    void startTimeOut(int milliseconds) override;
    void stopTimeOut() override;
    void showEndForm(const QString &reason) override;
    void showEndHighScore(const QString &reason) override;
    void announce(const QString &message) override;

    // PadSurface
    void drawPadLit(Pad pad) override;
    void drawPadNormal(Pad pad) override;

    QString settingsFile;
    BoardGeometry geometry{MainClientWidth, MainClientHeight};
    BorderCycle borderCycle;
    HighScoreTable scores;
    SoundOption sound;
    bool aniBordersOn = true;
    bool isClosing = false;
    bool placedOnce = false;
    QString announcement;

    EventLoopPacer realPacer;
    ClockSeededRandom realRandom;
    Pacer &pacer;
    RandomSource &random;
    std::unique_ptr<ClipPlayback> realClips; // only when no replacement is given
    ClipPlayback &clips;

    InputLock inputLock;
    BoardView *boardView = nullptr;
    PadFlash flash;
    RoundController controller;
};

} // namespace tonnix
