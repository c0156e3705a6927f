#pragma once

#include "core/game/BoardGeometry.h"
#include "core/game/BorderCycle.h"
#include "core/game/PadFlash.h"
#include "core/game/RandomSource.h"
#include "core/game/RoundController.h"
#include "core/scores/HighScoreTable.h"
#include "core/scores/Settings.h"
#include "core/sound/SoundOption.h"
#include "ui/CornerAnimation.h"
#include "ui/InputLock.h"
#include "ui/platform/PreciseClock.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QDialog;
class QMenu;
class QPushButton;

namespace tonnix {

class Announcer;
class BoardView;
class ClipPlayback;
class GameEnding;
class WindowFocus;

// The game's main window (objectName "MainForm"): the board, the New Game button, the menus, and
// the round controller's clock and windows.
//
// Its timers and menu items are private; each carries the objectName players' bug reports and
// the tests know it by ("tmrChangeColours", "TimeOutTimer", "buttonNewGame", "menuItemNew",
// "mnuAniBorders", ...), so findChild reaches them.
class MainWindow : public QMainWindow, private RoundHost, private PadSurface {
    Q_OBJECT

public:
    // What tests may put in place of the real thing; anything left empty is the real one.
    struct Replacements {
        QString settingsPath;
        GameClock *clock = nullptr;
        ClipPlayback *clips = nullptr;
        RandomSource *random = nullptr;
    };

    MainWindow();
    explicit MainWindow(const Replacements &replacements);
    ~MainWindow() override;

    // Shows the main window centred on the screen by its outer size.
    void showCentred();

    const RoundController &roundController() const { return controller; }
    BoardView &board() { return *boardView; }
    const BorderCycle &borders() const { return cornerAnimation->cycle(); }
    // The table of the time per press in use, and that of any time.
    const HighScoreTable &highScores() const { return scores; }
    const HighScoreTable &highScores(PressTime time) const;
    PressTime pressTime() const { return timePerPress; }
    const SoundOption &soundOption() const { return sound; }
    // What the game last told screen-reader users.
    const QString &lastAnnouncement() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildBoard();
    void buildMenus();
    void buildTimers();
    void loadOptions();
    void storeOptions();

    // Commands
    void showHighScores();
    void showAbout();
    void viewHelp();
    void showHelp();
    void choosePressTime(PressTime time);
    void toggleSound();
    void toggleAnimatedBorders();
    void applySoundOption();
    void pressPad(Pad pad, std::optional<Instant> madeAt);
    // Opens a window of the game over the board, modal; it deletes itself when closed.
    void openOverBoard(QDialog *window);
    // A window opened from the menu also holds the game's timed steps until it closes.
    void openFromMenu(QDialog *window);
    // A menu shortcut for a key that reached the window; false when none is.
    bool triggerShortcut(const QKeyEvent &event);
    void closeWindowsOver(QWidget *owner);

    // RoundHost
    void setNewGameEnabled(bool enabled) override;
    void showGameOver(const QString &reason) override;
    void showNewHighScore(const QString &reason, const PendingHighScore &entry) override;
    void announce(const QString &message) override;

    // PadSurface
    void drawPadLit(Pad pad) override;
    void drawPadNormal(Pad pad) override;

    QString settingsFile;
    BoardGeometry geometry{MainClientWidth, MainClientHeight};
    // The table of the time per press in use, which the round controller consults; the other
    // times' tables wait in `otherTables` (where this one's place is out of date).
    HighScoreTable scores;
    HighScoreTables otherTables = emptyHighScoreTables();
    PressTime timePerPress = StoredOptions().pressTime;
    SoundOption sound;
    bool animated = StoredOptions().animatedBorders;

    std::unique_ptr<PreciseClock> realClock; // only when no replacement is given
    GameClock &clock;
    ClockSeededRandom realRandom;
    RandomSource &random;
    std::unique_ptr<ClipPlayback> realClips; // only when no replacement is given
    ClipPlayback &clips;

    InputLock inputLock;
    PadFlash flash;
    RoundController controller;

    BoardView *boardView = nullptr;
    QPushButton *newGameButton = nullptr;
    CornerAnimation *cornerAnimation = nullptr;
    Announcer *announcer = nullptr;
    GameEnding *ending = nullptr;
    WindowFocus *windowFocus = nullptr;
    QAction *newAction = nullptr;
    QAction *animatedBordersAction = nullptr;
    QAction *soundAction = nullptr;
    QMenu *soundTypeMenu = nullptr;
    QMenu *pressTimeMenu = nullptr;
};

} // namespace tonnix
