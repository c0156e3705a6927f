#pragma once

#include <chrono>
#include <functional>

namespace tonnix {

// A moment on a monotonic clock, counted from whatever origin that clock has.
using Instant = std::chrono::milliseconds;
using std::chrono::milliseconds;

// Time comes into the game through here. The rules never read a clock of their own and never
// wait: they ask to be woken at a moment, and whoever owns the clock calls back then. The window
// gives a monotonic clock and a precise timer; tests give a clock that jumps, so a whole game
// takes no time at all.
class GameClock {
public:
    virtual ~GameClock() = default;

    virtual Instant now() const = 0;

    // Calls the wake handler once, at `when` or as soon after it as the clock can; an earlier
    // request still due is replaced. A moment already past wakes at the next chance, never from
    // inside this call.
    virtual void wakeAt(Instant when) = 0;
    virtual void cancelWake() = 0;

    void setWakeHandler(std::function<void()> handler) { wakeHandler = std::move(handler); }

protected:
    void wake()
    {
        if (wakeHandler)
            wakeHandler();
    }

private:
    std::function<void()> wakeHandler;
};

} // namespace tonnix
