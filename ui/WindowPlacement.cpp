#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace tonnix {

namespace {

QSize outerSizeGuess(const QWidget &w, const QWidget &mainForm)
{
    if (w.isVisible())
        return w.frameGeometry().size();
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

// Re-centres a window once its real frame is known. It acts only when the outer size differs from
// the one the window was last placed with, so it never fights the player dragging the window.
class FrameCorrection : public QObject {
public:
    FrameCorrection(QWidget &w, const QWidget &mainForm, QSize placedOuter)
        : QObject(&w)
        , window(&w)
        , mainForm(&mainForm)
        , placedOuter(placedOuter)
    {
        setObjectName(name());
        w.installEventFilter(this);
    }

    static QString name() { return QStringLiteral("tonnixFrameCorrection"); }

    void retire()
    {
        if (window)
            window->removeEventFilter(this);
        window = nullptr;
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
                // The frame arrives after the event that announces it; look once events settle.
                QTimer::singleShot(0, this, &FrameCorrection::correct);
                break;
            case QEvent::Hide: retire(); break;
            default: break;
            }
        }
        return false;
    }

private:
    void correct()
    {
        if (!window || !mainForm || !window->isVisible())
            return;
        const QSize outer = window->frameGeometry().size();
        if (outer == placedOuter)
            return;
        placedOuter = outer;
        window->move(centreOnMainTarget(*mainForm, outer));
    }

    QPointer<QWidget> window;
    QPointer<const QWidget> mainForm;
    QSize placedOuter;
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
    // A second placement replaces the correction of the first.
    // Only FrameCorrection objects carry this name.
    for (QObject *old :
         w.findChildren<QObject *>(FrameCorrection::name(), Qt::FindDirectChildrenOnly))
        static_cast<FrameCorrection *>(old)->retire();
    const QSize outer = outerSizeGuess(w, mainForm);
    w.move(centreOnMainTarget(mainForm, outer));
    new FrameCorrection(w, mainForm, outer);
}

void centreOnScreen(QWidget &w)
{
    const QScreen *screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    if (screen)
        w.move(centreOnScreenPosition(screen->geometry(), w.frameGeometry().size()));
}

} // namespace tonnix
