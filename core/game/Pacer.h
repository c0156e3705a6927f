#pragma once

namespace tonnix {

// The game paces itself by waiting in place while the window stays alive. This is the seam:
// the program waits in a nested event loop, tests advance a fake clock.
class Pacer {
public:
    virtual ~Pacer() = default;

    // Waits at least `seconds`, processing pending events meanwhile. Returns false when the wait
    // was cut short (or not begun) because the program is closing; the caller then unwinds
    // without taking further game steps.
    virtual bool pause(double seconds) = 0;
};

} // namespace tonnix
