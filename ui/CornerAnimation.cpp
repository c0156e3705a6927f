#include "ui/CornerAnimation.h"

#include "ui/BoardView.h"

#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tonnix {

CornerAnimation::CornerAnimation(BoardView &board, QWidget &window)
    : QObject(&window)
    , board(board)
    , window(window)
    , timer(new QTimer(this))
{
    // Precise, as every timer of the game: Qt's default one may be 5 % late or early.
    timer->setObjectName(QStringLiteral("tmrChangeColours"));
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(StepMs);
    connect(timer, &QTimer::timeout, this, &CornerAnimation::step);
    // Shown, hidden, minimised and restored as a widget; exposed or not as a window on the
    // display, whose handle comes when the widget is first shown.
    window.installEventFilter(this);
    // The window's menus, which drop over the board.
    const auto menus = window.findChildren<QMenu *>();
    for (QMenu *menu : menus)
        menu->installEventFilter(this);
    showCycle();
}

CornerAnimation::~CornerAnimation() = default;

void CornerAnimation::setOn(bool switchedOn)
{
    if (on == switchedOn)
        return;
    on = switchedOn;
    if (on) {
        // From the cycle's state, which is its start whenever the animation was off.
        showCycle();
    } else {
        // The cycle starts afresh; the corners show where it stopped until the window is next
        // repainted, which shows them at the start.
        borders.resetBorderColours();
        board.setCornerColoursAtNextRepaint(cycleColours());
    }
    followWindow();
}

void CornerAnimation::stopForGood()
{
    stopped = true;
    timer->stop();
}

bool CornerAnimation::isRunning() const
{
    return timer->isActive();
}

void CornerAnimation::step()
{
    borders.stepBorderColours();
    showCycle();
}

BoardView::CornerColours CornerAnimation::cycleColours() const
{
    BoardView::CornerColours colours;
    for (const Corner corner : AllCorners)
        colours[indexOf(corner)] = borders.borderColour(corner);
    return colours;
}

void CornerAnimation::showCycle()
{
    board.setCornerColours(cycleColours());
}

bool CornerAnimation::windowOnScreen() const
{
    const QWindow *handle = window.windowHandle();
    return window.isVisible() && !window.isMinimized() && handle && handle->isExposed();
}

void CornerAnimation::followWindow()
{
    const bool run = on && !stopped && windowOnScreen();
    // A running timer is left alone: starting it again would put its next step off.
    if (run && !timer->isActive())
        timer->start();
    else if (!run)
        timer->stop();
}

bool CornerAnimation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
        if (qobject_cast<QMenu *>(watched))
            menuClosed = true;
        [[fallthrough]];
    case QEvent::Show:
    case QEvent::WindowStateChange:
    case QEvent::WinIdChange:
        if (watched == &window) {
            QWindow *handle = window.windowHandle();
            if (handle && handle != watchedHandle) {
                handle->installEventFilter(this);
                watchedHandle = handle;
            }
            followWindow();
        }
        break;
    case QEvent::Expose:
        if (watched == watchedHandle) {
            // A menu that closes puts back what was under it, as the desktop's menus do: that
            // is no repaint of the window. Anything else uncovered or shown again is.
            if (menuClosed)
                menuClosed = false;
            else
                board.windowExposed();
            followWindow();
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tonnix
