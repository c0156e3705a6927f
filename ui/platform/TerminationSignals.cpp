#include "ui/platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tonnix {

namespace {

constexpr int handled[] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler may do next to nothing safely; writing a byte to a pipe is one of the few
// things it may. The event loop reads the other end.
int pipeEnds[2] = {-1, -1};

extern "C" void noteSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char note = char(signalNumber);
    // A full pipe already holds a note that will close the game.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &note, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(handled); ++i)
        ::sigaction(handled[i], &action, &previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier)
        return;
    for (size_t i = 0; i < std::size(handled); ++i)
        ::sigaction(handled[i], &previous[i], nullptr);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPending()
{
    char notes[16];
    ssize_t count;
    while ((count = ::read(pipeEnds[0], notes, sizeof notes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT received(int(notes[i]));
    }
}

} // namespace tonnix
