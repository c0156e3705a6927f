#pragma once

// What the benchmarks share: the spread of a set of measurements, and an input lock that does
// nothing (a benchmark has no pointer to hide).

#include "core/game/PadFlash.h"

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

class NoLock : public InputLocker {
public:
    void lockCursor() override {}
    void unlockCursor() override {}
};

} // namespace tonnix::bench
