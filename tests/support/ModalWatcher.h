#pragma once

// Looks for the game's modal windows from a timer while the test waits, and hands each new one
// to the test once.

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tonnix::testing {

class ModalWatcher : public QObject {
public:
    // `handle` returns false for a window it does not deal with (it is offered again later).
    explicit ModalWatcher(std::function<bool(QWidget *)> handle)
        : handle(std::move(handle))
    {
        connect(&timer, &QTimer::timeout, this, &ModalWatcher::poll);
        timer.start(5);
    }

    int handled = 0;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == last)
            return;
        if (handle(modal)) {
            last = modal;
            ++handled;
        }
    }

    std::function<bool(QWidget *)> handle;
    QPointer<QWidget> last;
    QTimer timer;
};

} // namespace tonnix::testing
