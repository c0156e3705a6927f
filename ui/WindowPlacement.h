#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tonnix {

// Two ways of centring a small window on the main window. They differ on purpose: the end-of-game
// windows centre their client area on the main window's client area but start from the main
// window's outer corner, so they sit a little up and left of the true centre; the table window
// centres its outer frame on the main window's outer frame. Halves are dropped toward zero.

// w.left = main.left + (main client width - w client width) / 2, likewise for top.
constexpr QPoint centreOnMainClientPosition(QPoint mainPosition, QSize mainClient,
                                            QSize windowClient)
{
    return {mainPosition.x() + (mainClient.width() - windowClient.width()) / 2,
            mainPosition.y() + (mainClient.height() - windowClient.height()) / 2};
}

// w.left = main.left + (main width - w width) / 2, likewise for top; widths are outer widths.
constexpr QPoint centreOnMainPosition(QPoint mainPosition, QSize mainOuter, QSize windowOuter)
{
    return {mainPosition.x() + (mainOuter.width() - windowOuter.width()) / 2,
            mainPosition.y() + (mainOuter.height() - windowOuter.height()) / 2};
}

// left = (screen width - window width) / 2, likewise for top, with the window's outer size.
constexpr QPoint centreOnScreenPosition(QRect screen, QSize windowOuter)
{
    return {screen.x() + (screen.width() - windowOuter.width()) / 2,
            screen.y() + (screen.height() - windowOuter.height()) / 2};
}

// Centres a top-level window on its screen by its outer size; a window that belongs to another
// (the About window) on the screen that one is on. A window manager's frame is known only once
// the window is shown: the window is placed again, by its real frame, when it is first exposed,
// and whenever its outer size changes while it is shown.
void centreOnScreen(QWidget &w);

// The main window's client area is the area below its menu bar: its central widget when it is a
// QMainWindow that has one, otherwise the whole widget.
QSize mainClientSize(const QWidget &mainForm);

// Moves `w` (a top-level window) so that its outer top-left corner is where the formula puts it.
void centreOnMainClient(QWidget &w, const QWidget &mainForm);

// The outer size of a window that has never been shown is not known yet; it is estimated from
// the main window's frame and corrected, as for centreOnScreen, once the real frame is known.
void centreOnMain(QWidget &w, const QWidget &mainForm);

} // namespace tonnix
