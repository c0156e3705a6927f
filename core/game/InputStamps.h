#pragma once

#include "core/game/GameClock.h"

#include <QtGlobal>

#include <optional>

namespace tonnix {

// Who put an input event on its way: the keyboard or mouse of the display, or another program
// that sent it to the window with a stamp of its own choosing.
enum class InputOrigin { Device, OtherClient };

// Turns the stamps the display puts on its input events into moments on the game's clock.
//
// A display stamps input with milliseconds of its own clock in 32 bits. A local X server or
// compositor counts on the same monotonic clock as the game, but a remote one need not: its
// clock may stand seconds before or after ours. So the offset between the two clocks is learnt
// from the events themselves: an event handled at once shows it exactly, one that waited in the
// queue shows it plus the wait, so the smallest difference seen is the offset. A stamp is
// believed only where it fits that offset:
// - one that would put the event after the moment it was handled, by more than a small
//   tolerance, or one earlier than the stamps before it, says the display's clock has jumped
//   (a restarted or another display): the offset is learnt afresh from it;
// - one that fits is believed, also when the event waited a while in the queue (a stopped or
//   stalled program), so that a press made in time still counts when it is handled late.
// A clock that goes back by less than the time since the last event cannot be told from a
// queue that was held up; the display's current time, asked for and answered at once, tells
// it (`resync`). An event that another program sent carries whatever stamp its sender chose,
// and an event before any offset is known has nothing to be judged against: both are timed
// when handled.
class InputStamps {
public:
    // How far a stamp may stand after the moment it is handled, or before the stamps seen
    // before it, and still be taken for the same clock: the display's and the game's clocks
    // tick in whole, slightly differently rounded milliseconds.
    static constexpr milliseconds Tolerance{50};
    // An event older than this is not taken to have waited in the queue: the display's clock
    // has gone back while nothing came from it.
    static constexpr milliseconds LongestWait{10'000};

    // Learns from an event of any kind that carries the display's stamp (a move, a release, a
    // property change), handled at `handledAt` on the game's clock.
    void observe(quint32 stamp, Instant handledAt);

    // The display's time as it answered a question just asked, received at `receivedAt`: the
    // offset is that one, whatever was learnt before.
    void resync(quint32 displayTime, Instant receivedAt) { learn(displayTime, receivedAt); }

    // When the input with this stamp, handled at `handledAt`, was made, on the game's clock.
    Instant madeAt(quint32 stamp, Instant handledAt, InputOrigin origin = InputOrigin::Device);

    // The display's clock subtracted from the game's, in milliseconds (wrapping at 32 bits),
    // once learnt.
    std::optional<quint32> offset() const { return learnt; }

private:
    void learn(quint32 stamp, Instant handledAt);

    std::optional<quint32> learnt;
    quint32 latestStamp = 0;
};

} // namespace tonnix
