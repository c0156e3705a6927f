#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tonnix {

// Without a display Qt aborts with a message about reinstalling the application. These say in
// one line what is wrong instead, and the program ends with status 1.

// Why the windowing system Qt will use cannot be reached, or nothing when it may be tried: no
// DISPLAY for X11, no WAYLAND_DISPLAY for Wayland, neither when the choice is Qt's own. Platforms
// that need no display (offscreen, vnc, ...) always may be tried. `environment` reads a variable,
// `arguments` are the program's own (Qt takes a -platform option from them).
std::optional<QString> missingDisplay(const std::function<QString(const char *)> &environment,
                                      const QStringList &arguments);
std::optional<QString> missingDisplay(int argc, char *argv[]);

// A display that is named but cannot be opened (no server at DISPLAY=:5) only shows as Qt's fatal
// error while the application object is being made. While an object of this class lives, that
// error becomes one line naming the display and exit status 1, and Qt's own warnings about it
// are held back; other warnings are passed on when the object goes.
class DisplayOpenGuard {
public:
    DisplayOpenGuard();
    ~DisplayOpenGuard();

    DisplayOpenGuard(const DisplayOpenGuard &) = delete;
    DisplayOpenGuard &operator=(const DisplayOpenGuard &) = delete;
};

} // namespace tonnix
