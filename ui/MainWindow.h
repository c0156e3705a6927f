#pragma once

#include "core/game/RoundController.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QAction;
class QDialog;
class QMenu;
class QPushButton;

namespace tonnix {

class Announcer;
class BoardView;
class BorderCycle;
class CornerAnimation;
class Game;
class GameEnding;
class WindowFocus;
enum class PressTime;
struct GameSeams;

// The game's main window (objectName "MainForm"): the board, the New Game button, the menus, and
// the windows the game opens. It holds the game itself (Game) for the whole run, is the round
// controller's host and gives it the board to light the pads on.
//
// Its timers and menu items are private; each carries the objectName players' bug reports and
// the tests know it by ("tmrChangeColours", "TimeOutTimer", "buttonNewGame", "menuItemNew",
// "mnuAniBorders", ...), so findChild reaches them.
class MainWindow : public QMainWindow, private RoundHost {
    Q_OBJECT

public:
    // The game on the player's settings file, the real clock, chance and sound.
    MainWindow();
    // The game on the seams given; any left empty is the real one.
    explicit MainWindow(GameSeams seams);
    ~MainWindow() override;

    // Shows the main window centred on the screen by its outer size.
    void showCentred();

    // The round, the options and the high-score tables.
    const Game &game() const;
    BoardView &board() { return *boardView; }
    const BorderCycle &borders() const;
    // What the game last told screen-reader users.
    const QString &lastAnnouncement() const;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildBoard();
    void buildMenus();
    void buildTimers();
    void loadOptions();
    // A new game is likely soon: a game has just ended, or the player came to the window,
    // opened the Game menu or pointed at New Game. The sound output gets ready for the game's
    // first note.
    void expectNewGame();

    // Commands
    void showHighScores();
    void showAbout();
    void viewHelp();
    void showHelp();
    void choosePressTime(PressTime time);
    void toggleSound();
    void toggleAnimatedBorders();
    void showSoundOption();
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

    // Made before the game, which lights its pads.
    BoardView *boardView = nullptr;
    std::unique_ptr<Game> parts;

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
