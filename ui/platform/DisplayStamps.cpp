#include "ui/platform/DisplayStamps.h"

#include "ui/platform/PreciseClock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tonnix {

namespace {

// Set on an event's type by the X server when another client sent the event.
constexpr quint8 SentEventFlag = 0x80;

// The events of the XInput extension (version 2) that carry a stamp: key, button and motion,
// enter, leave and focus; they come as generic events, numbered in their own field.
constexpr quint16 XIKeyPress = 2;
constexpr quint16 XIButtonPress = 4;
constexpr quint16 XIEnter = 7;
constexpr quint16 XIFirstDeviceEvent = 2;  // key press
constexpr quint16 XILastStampedEvent = 10; // focus out

// The layout those events share up to the stamp.
struct XIDeviceEventHead {
    quint8 responseType;
    quint8 extension;
    quint16 sequence;
    quint32 length;
    quint16 eventType;
    quint16 deviceId;
    quint32 time;
};

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

int inputExtensionOpcode(xcb_connection_t *connection)
{
    static constexpr char name[] = "XInputExtension";
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(connection, sizeof name - 1, name);
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const int opcode = reply && reply->present ? reply->major_opcode : -1;
    std::free(reply);
    return opcode;
}

quint32 internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, false, static_cast<quint16>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const quint32 atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

} // namespace

void DisplayStamps::RecentStamps::add(quint32 stamp)
{
    stamps[next] = stamp;
    next = (next + 1) % stamps.size();
}

bool DisplayStamps::RecentStamps::take(quint32 stamp)
{
    for (auto &s : stamps) {
        if (s == stamp) {
            s.reset();
            return true;
        }
    }
    return false;
}

DisplayStamps::DisplayStamps(QObject *parent)
    : QObject(parent)
{
    // X11 and Wayland stamp input with milliseconds of the display's clock, which on a local
    // display is the game's own monotonic clock; other platforms' stamps count from elsewhere.
    const QString platform = QGuiApplication::platformName();
    xcb_connection_t *connection = platform == u"xcb" ? x11Connection() : nullptr;
    if (connection) {
        display = Display::X11;
        inputExtension = inputExtensionOpcode(connection);
        timeProperty = internAtom(connection, "_TONNIX_SERVER_TIME");
        QCoreApplication::instance()->installNativeEventFilter(this);
    } else if (platform.startsWith(u"wayland")) {
        display = Display::Wayland;
    }
}

DisplayStamps &DisplayStamps::forApplication()
{
    QCoreApplication *app = QCoreApplication::instance();
    auto *existing = app->findChild<DisplayStamps *>(QString(), Qt::FindDirectChildrenOnly);
    return existing ? *existing : *new DisplayStamps(app);
}

std::optional<Instant> DisplayStamps::madeAt(const QInputEvent &event)
{
    const auto stamp = static_cast<quint32>(event.timestamp());
    switch (display) {
    case Display::Unstamped: return std::nullopt;
    case Display::Wayland:
        // Only the compositor delivers input here; nothing is known of its clock but the stamps.
        return stamps.madeAt(stamp, PreciseClock::monotonicNow());
    case Display::X11: {
        if (sent.take(stamp) || !fromDevices.take(stamp))
            return std::nullopt;
        const Instant made = stamps.madeAt(stamp, PreciseClock::monotonicNow());
        // Ready for the next press, whatever the server's clock did until then.
        askServerTime();
        return made;
    }
    }
    return std::nullopt;
}

void DisplayStamps::askServerTime()
{
    xcb_connection_t *connection = x11Connection();
    if (timeAsked || !timeProperty || !connection)
        return;
    // Any window of the game's that the server knows: Qt has it report its property changes.
    const auto windows = QGuiApplication::topLevelWindows();
    const auto known = std::find_if(windows.begin(), windows.end(),
                                    [](const QWindow *w) { return w->handle() != nullptr; });
    if (known == windows.end())
        return;
    // Appending nothing changes nothing, but the server reports it with its time.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND,
                        static_cast<xcb_window_t>((*known)->winId()), timeProperty,
                        XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(connection);
    timeAsked = true;
}

bool DisplayStamps::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const bool wasSent = (event->response_type & SentEventFlag) != 0;
    const quint8 type = event->response_type & ~SentEventFlag;
    std::optional<quint32> stamp;
    bool press = false;
    bool enter = false;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_BUTTON_PRESS: press = true; [[fallthrough]];
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
        // The five share one layout.
        stamp = static_cast<const xcb_key_press_event_t *>(message)->time;
        break;
    case XCB_ENTER_NOTIFY: enter = true; [[fallthrough]];
    case XCB_LEAVE_NOTIFY:
        stamp = static_cast<const xcb_enter_notify_event_t *>(message)->time;
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (!wasSent && timeAsked && change->atom == timeProperty) {
            timeAsked = false;
            serverTimeKnown = true;
            stamps.resync(change->time, PreciseClock::monotonicNow());
            return false;
        }
        stamp = change->time;
        break;
    }
    case XCB_GE_GENERIC: {
        XIDeviceEventHead head{};
        std::memcpy(&head, message, sizeof head);
        if (inputExtension >= 0 && head.extension == inputExtension
            && head.eventType >= XIFirstDeviceEvent && head.eventType <= XILastStampedEvent) {
            stamp = head.time;
            press = head.eventType == XIKeyPress || head.eventType == XIButtonPress;
            enter = head.eventType == XIEnter;
        }
        break;
    }
    default: break;
    }
    if (!stamp)
        return false;
    if (wasSent) {
        if (press)
            sent.add(*stamp);
        return false;
    }
    stamps.observe(*stamp, PreciseClock::monotonicNow());
    if (press)
        fromDevices.add(*stamp);
    // The pointer coming to a window of the game, or the game's first event: a press may follow.
    if (enter || !serverTimeKnown)
        askServerTime();
    // Qt handles the event as always; only its moment is judged differently.
    return false;
}

} // namespace tonnix
