#pragma once

// What the benchmarks share: the spread of a set of measurements, an input lock that does
// nothing (a benchmark has no pointer to hide), a wait, and a pad flash run to its end.

#include "core/game/PadFlash.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tonnix::bench {

struct Spread {
    double min = 0, median = 0, max = 0;
    std::size_t count = 0;
};

inline Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median =
        values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {values.front(), median, values.back(), values.size()};
}

// Waits in an event loop of its own, so that timers, repaints and the sound output's
// notifications go on meanwhile. Only the benchmarks wait like this: the game never does.
class Waiter {
public:
    bool pause(double seconds) const
    {
        QEventLoop loop;
        QTimer::singleShot(std::max(0, int(seconds * 1000 + 0.5)), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
        return true;
    }
};

// One flash as the round runs it: lit, then dim when its length has passed.
inline void flashToItsEnd(PadFlash &flash, Pad pad)
{
    const milliseconds lit = flash.begin(pad);
    QEventLoop loop;
    QTimer::singleShot(lit, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    flash.end();
}

} // namespace tonnix::bench
