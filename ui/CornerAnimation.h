#pragma once

#include "core/game/BorderCycle.h"
#include "ui/BoardView.h"

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;
class QWindow;

namespace tonnix {

// The slow colour cycle of the board's corner patches (the Animated Borders option): a step
// every 100 ms by the timer "tmrChangeColours", each step shown on the board.
//
// Nobody sees the corners of a window that is minimised, hidden or not exposed, so the timer
// stops meanwhile and the program sleeps; when the window is back on screen the cycle goes on
// from the step it had reached.
class CornerAnimation : public QObject {
    Q_OBJECT

public:
    static constexpr int StepMs = 100;

    // Steps `board`'s corners while `window`, the board's top-level window, is on screen.
    CornerAnimation(BoardView &board, QWidget &window);
    ~CornerAnimation() override;

    // The option. Switched off, the cycle goes back to its start, while the corners keep the
    // colours they show until the window is next repainted, which shows the start colours.
    // Switched on, they follow the cycle from where it stands.
    void setOn(bool on);
    bool isOn() const { return on; }

    // No more steps, whatever the window does next: it is closing.
    void stopForGood();

    // Whether the steps are running now.
    bool isRunning() const;

    const BorderCycle &cycle() const { return borders; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step();
    BoardView::CornerColours cycleColours() const;
    void showCycle();
    // Runs the timer exactly while the option is on and the window is on screen.
    void followWindow();
    bool windowOnScreen() const;

    BoardView &board;
    QWidget &window;
    QPointer<QWindow> watchedHandle;
    BorderCycle borders;
    QTimer *timer = nullptr;
    bool on = false;
    bool stopped = false;
    // A menu has just closed over the window; the expose that follows is its own.
    bool menuClosed = false;
};

} // namespace tonnix
