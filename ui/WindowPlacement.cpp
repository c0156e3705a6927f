#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace tonnix {

namespace {

// The outer size of a window as the window manager frames it now; before the window manager has
// told its frame, the bare client size.
QSize outerSize(const QWidget &w)
{
    const QWindow *handle = w.windowHandle();
    return handle ? w.size().grownBy(handle->frameMargins()) : w.size();
}

QSize outerSizeGuess(const QWidget &w, const QWidget &mainForm)
{
    if (w.isVisible())
        return outerSize(w);
    // The window manager decorates our dialogs as it decorates the main window; the real frame
    // replaces this guess once the window is shown.
    const QSize mainFrame = mainForm.frameGeometry().size() - mainForm.geometry().size();
    return w.size() + mainFrame;
}

QPoint centreOnMainTarget(const QWidget &mainForm, QSize windowOuter)
{
    return centreOnMainPosition(mainForm.frameGeometry().topLeft(), mainForm.frameGeometry().size(),
                                windowOuter);
}

// A window that belongs to another goes on the screen the player sees that one on.
QRect screenArea(const QWidget &w)
{
    const QWidget &owner = w.parentWidget() ? *w.parentWidget()->window() : w;
    const QScreen *screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Keeps a window where its formula puts it for its outer size. The window manager adds its frame
// only when it maps the window, so the first placement can only guess the frame; the real one is
// known by the time the window is first exposed (the frame is drawn around it before it is
// mapped), and the window is placed again then, at once rather than after a timer that events
// from the window manager could overtake. Later it acts only when the outer size changes, so it
// never fights the player dragging the window.
class FramePlacement : public QObject {
public:
    using Target = std::function<QPoint(QSize outer)>;

    FramePlacement(QWidget &w, Target target, QSize placedOuter)
        : QObject(&w)
        , window(&w)
        , target(std::move(target))
        , placedOuter(placedOuter)
    {
        setObjectName(name());
        w.installEventFilter(this);
        watchNativeWindow();
    }

    static QString name() { return QStringLiteral("tonnixFramePlacement"); }

    // A second placement replaces the first.
    static void replaceOn(QWidget &w)
    {
        // Only FramePlacement objects carry this name.
        for (QObject *old : w.findChildren<QObject *>(name(), Qt::FindDirectChildrenOnly))
            static_cast<FramePlacement *>(old)->retire();
    }

    void retire()
    {
        if (window)
            window->removeEventFilter(this);
        if (nativeWindow)
            nativeWindow->removeEventFilter(this);
        window = nullptr;
        nativeWindow = nullptr;
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window) {
            switch (event->type()) {
            case QEvent::Show: watchNativeWindow(); break;
            case QEvent::Move:
            case QEvent::Resize:
                if (exposed)
                    correct();
                break;
            case QEvent::Hide: retire(); break;
            default: break;
            }
        } else if (watched == nativeWindow && event->type() == QEvent::Expose
                   && nativeWindow->isExposed()) {
            exposed = true;
            correct();
        }
        return false;
    }

private:
    // The native window exists once the widget is shown (or its id asked for).
    void watchNativeWindow()
    {
        if (nativeWindow || !window || !window->windowHandle())
            return;
        nativeWindow = window->windowHandle();
        nativeWindow->installEventFilter(this);
    }

    void correct()
    {
        if (!window || !window->isVisible())
            return;
        const QSize outer = outerSize(*window);
        if (outer == placedOuter)
            return;
        placedOuter = outer;
        // Through the native window, which knows the frame now: the widget learns it only from
        // the window manager's next move, and would place the client area where the frame goes.
        if (QWindow *handle = window->windowHandle())
            handle->setFramePosition(target(outer));
        else
            window->move(target(outer));
    }

    QPointer<QWidget> window;
    QPointer<QWindow> nativeWindow;
    Target target;
    QSize placedOuter;
    bool exposed = false;
};

} // namespace

QSize mainClientSize(const QWidget &mainForm)
{
    if (const auto *main = qobject_cast<const QMainWindow *>(&mainForm)) {
        if (const QWidget *central = main->centralWidget())
            return central->size();
    }
    return mainForm.size();
}

void centreOnMainClient(QWidget &w, const QWidget &mainForm)
{
    w.move(centreOnMainClientPosition(mainForm.frameGeometry().topLeft(), mainClientSize(mainForm),
                                      w.size()));
}

void centreOnMain(QWidget &w, const QWidget &mainForm)
{
    FramePlacement::replaceOn(w);
    const QSize outer = outerSizeGuess(w, mainForm);
    w.move(centreOnMainTarget(mainForm, outer));
    QPointer<const QWidget> main(&mainForm);
    new FramePlacement(
        w,
        [main, &w](QSize outer) {
            return main ? centreOnMainTarget(*main, outer) : w.frameGeometry().topLeft();
        },
        outer);
}

void centreOnScreen(QWidget &w)
{
    FramePlacement::replaceOn(w);
    const QSize outer = w.isVisible() ? outerSize(w) : w.frameGeometry().size();
    w.move(centreOnScreenPosition(screenArea(w), outer));
    new FramePlacement(
        w, [&w](QSize outer) { return centreOnScreenPosition(screenArea(w), outer); }, outer);
}

} // namespace tonnix
