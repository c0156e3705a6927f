#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tonnix {

// Keeps the keyboard where the player looks. Every window of the game that opens over the main
// window takes the focus, on its default control, whatever other windows are up; a window that
// closes hands the focus to the window then on top before it goes, so that a key pressed at that
// moment finds a window that takes it.
class WindowFocus : public QObject {
    Q_OBJECT

public:
    // `mainDefault` names the main window's control that takes the focus, or none.
    WindowFocus(QWidget &mainWindow, std::function<QWidget *()> mainDefault);
    ~WindowFocus() override;

    // The window of the game on top of the others: the last one opened that is still up, or the
    // main window.
    QWidget *topWindow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isGameWindow(const QWidget &window) const;
    void focusOn(QWidget *window);
    void windowOpened(QWidget *window);
    void windowClosing(QWidget *window);
    void windowHidden(QWidget *window);

    QWidget &mainWindow;
    std::function<QWidget *()> mainDefault;
    // The game's windows over the main window, in the order they opened.
    QList<QPointer<QWidget>> open;
};

} // namespace tonnix
