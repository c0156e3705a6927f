#pragma once

#include "core/game/GameClock.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QInputEvent;

namespace tonnix {

// The game's clock: the system's monotonic clock, and one precise single-shot timer for the
// round's wakes. Qt's default timers may fire 5 % early or late, which would give a player only
// 2.38 s for a press; a precise one may still fire a millisecond early, so a wake that comes
// before its moment is put off until the moment has really come.
class PreciseClock : public QObject, public GameClock {
public:
    explicit PreciseClock(QObject *parent = nullptr);

    Instant now() const override;
    void wakeAt(Instant when) override;
    void cancelWake() override;

    // Whether a wake is due.
    bool waiting() const { return timer.isActive(); }

    // The monotonic clock the game runs on.
    static Instant monotonicNow();

    // When the player made an input, on that clock, so that a press made in time is known as
    // such however late it is handled: the display's stamp where it can be believed (see
    // DisplayStamps), otherwise the moment it is handled. Nothing where input is not stamped by
    // a display.
    static std::optional<Instant> madeAt(const QInputEvent &event);

private:
    void fire();

    QTimer timer;
    Instant due{};
};

} // namespace tonnix
