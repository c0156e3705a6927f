#include "ui/WindowFocus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tonnix {

WindowFocus::WindowFocus(QWidget &mainWindow, std::function<QWidget *()> mainDefault)
    : QObject(&mainWindow)
    , mainWindow(mainWindow)
    , mainDefault(std::move(mainDefault))
{
    qApp->installEventFilter(this);
}

WindowFocus::~WindowFocus()
{
    qApp->removeEventFilter(this);
}

QWidget *WindowFocus::topWindow() const
{
    for (auto w = open.crbegin(); w != open.crend(); ++w) {
        if (*w && (*w)->isVisible())
            return *w;
    }
    return &mainWindow;
}

bool WindowFocus::isGameWindow(const QWidget &window) const
{
    if (!window.isWindow() || !qobject_cast<const QDialog *>(&window))
        return false;
    // Opened by the main window, or by a window it opened.
    for (const QWidget *opener = window.parentWidget(); opener;
         opener = opener->window()->parentWidget()) {
        if (opener->window() == &mainWindow)
            return true;
    }
    return false;
}

bool WindowFocus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Close || type == QEvent::Hide) {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && isGameWindow(*window)) {
            if (type == QEvent::Show)
                windowOpened(window);
            else if (type == QEvent::Close)
                windowClosing(window);
            else
                windowHidden(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowFocus::windowOpened(QWidget *window)
{
    open.removeAll(window);
    open.append(window);
    focusOn(window);
}

// The focus goes on ahead, while the window is still up: a key pressed as it disappears then
// reaches the window under it rather than nothing.
void WindowFocus::windowClosing(QWidget *window)
{
    if (!window->isVisible())
        return;
    open.removeAll(window);
    focusOn(topWindow());
    open.append(window);
    // A window may refuse to close; then it keeps the focus.
    QTimer::singleShot(0, window, [this, window] {
        if (window->isVisible() && topWindow() == window)
            focusOn(window);
    });
}

void WindowFocus::windowHidden(QWidget *window)
{
    open.removeAll(window);
    focusOn(topWindow());
}

void WindowFocus::focusOn(QWidget *window)
{
    if (window == &mainWindow) {
        if (QWidget *control = mainDefault())
            control->setFocus(Qt::ActiveWindowFocusReason);
    }
    window->activateWindow();
}

} // namespace tonnix
