#pragma once

#include "core/game/Pacer.h"

#include <QList>
#include <QPointer>

class QEventLoop;

namespace tonnix {

// Waits in a nested event loop that a precise single-shot timer ends: no polling, so a wait costs
// next to no CPU while timers keep firing and windows keep repainting. When the program closes,
// stopAll() ends every wait in progress and makes later waits return at once, so that a game
// step that was waiting unwinds without going on.
class EventLoopPacer : public Pacer {
public:
    bool pause(double seconds) override;

    void stopAll();
    bool stopped() const { return isStopped; }

private:
    bool isStopped = false;
    QList<QPointer<QEventLoop>> running;
};

} // namespace tonnix
