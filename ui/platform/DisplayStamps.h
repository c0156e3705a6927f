#pragma once

#include "core/game/InputStamps.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <array>
#include <optional>

class QInputEvent;

namespace tonnix {

// The display's side of the input stamps. On X11 it watches every event the server delivers:
// it learns the offset of the server's clock from each stamped one, and it keeps the stamps of
// the last presses, noting which of them another program sent (`send_event`), whose stamps say
// nothing, and asks the server for its time now and then, so that a clock that went back is
// noticed. A press is then judged by its stamp only when the server delivered it from a device;
// one another program sent, or one made inside the program, is timed when it is handled. One per
// application, as the display is.
class DisplayStamps : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // The application's, made and set watching on first use.
    static DisplayStamps &forApplication();

    // When the player made this input, on the game's monotonic clock. Nothing when it is to be
    // timed when handled, or where the window system stamps its input on no clock the game can
    // learn (offscreen).
    std::optional<Instant> madeAt(const QInputEvent &event);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    explicit DisplayStamps(QObject *parent);

    // Asks the X server for its current time: it answers with a property change on one of the
    // game's windows, stamped with it, which the filter takes up.
    void askServerTime();

    // The last presses' stamps, oldest overwritten first.
    class RecentStamps {
    public:
        void add(quint32 stamp);
        bool take(quint32 stamp);

    private:
        std::array<std::optional<quint32>, 16> stamps{};
        std::size_t next = 0;
    };

    InputStamps stamps;
    enum class Display { Unstamped, X11, Wayland } display = Display::Unstamped;
    int inputExtension = -1;  // the X server's major opcode of the XInput extension
    quint32 timeProperty = 0; // the atom of the property changed to learn the server's time
    bool timeAsked = false;
    bool serverTimeKnown = false;
    RecentStamps fromDevices;
    RecentStamps sent;
};

} // namespace tonnix
