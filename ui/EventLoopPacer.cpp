#include "ui/EventLoopPacer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace tonnix {

bool EventLoopPacer::pause(double seconds)
{
    if (isStopped)
        return false;

    // The deadline is monotonic; a timer can fire a little early on some systems, so the loop
    // runs again until the deadline has really passed.
    const auto ms = static_cast<qint64>(std::ceil(std::max(0.0, seconds) * 1000.0));
    QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QEventLoop loop;
    running.append(&loop);
    while (!isStopped && !deadline.hasExpired()) {
        QTimer::singleShot(std::max<qint64>(1, deadline.remainingTime()), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    running.removeAll(&loop);
    return !isStopped;
}

void EventLoopPacer::stopAll()
{
    isStopped = true;
    for (const auto &loop : std::as_const(running)) {
        if (loop)
            loop->quit();
    }
}

} // namespace tonnix
