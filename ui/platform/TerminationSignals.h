#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace tonnix {

// The ways a desktop or a terminal asks a program to end: SIGTERM (a logout, `kill`), SIGHUP
// (the terminal went away) and SIGINT (Ctrl+C). Left to their defaults they end the program on
// the spot and the options changed during the run are lost. While an object of this class lives,
// each of them only queues a note that the event loop turns into `received`, so the game can
// close as its own Exit command does. One object at a time.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the handlers could not be installed; the signals then keep their defaults.
    bool isActive() const { return notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier *notifier = nullptr;
    struct sigaction previous[3]{};
};

} // namespace tonnix
