/*
 * Checks before the application object is made whether Qt will find a display, and turns a display
 * that cannot be opened into one line and exit status 1. missingDisplay takes the platform from a
 * -platform or --platform argument, or else from QT_QPA_PLATFORM, and holds it against DISPLAY and
 * WAYLAND_DISPLAY. While a DisplayOpenGuard lives, holdOrExit gets every Qt message and keeps all
 * non-fatal ones in `held`; the destructor restores the earlier handler and passes them on. The
 * handler and the list are file-level state, set only by the guard's constructor and cleared by
 * its destructor.
 */
#include "ui/platform/DisplayCheck.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace tonnix {

namespace {

QString requestedPlatform(const std::function<QString(const char *)> &environment,
                          const QStringList &arguments)
{
    // Stopping one short of the end ensures the option has a value: ["tonnix", "-platform",
    // "offscreen"] gives "offscreen", while a trailing "-platform" is ignored and the variable is
    // read instead.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-platform")
            || arguments[i] == QLatin1String("--platform")) {
            return arguments[i + 1];
        }
    }
    // Empty when unset, which missingDisplay takes as Qt choosing the platform itself.
    return environment("QT_QPA_PLATFORM");
}

QString displaysNamed()
{
    QStringList named;
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            named << QStringLiteral("%1=%2").arg(QLatin1String(variable), value);
    }
    // For example "DISPLAY=:5, WAYLAND_DISPLAY=wayland-0"; empty when neither is set.
    return named.join(QStringLiteral(", "));
}

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
// Made by the guard's constructor and dropped by its destructor; holdOrExit dereferences it, so it
// must only be installed while a guard lives.
std::unique_ptr<QList<HeldMessage>> held;

bool isAboutTheDisplay(const HeldMessage &message)
{
    return message.category.startsWith("qt.qpa.xcb")
           || message.category.startsWith("qt.qpa.wayland")
           || message.text.contains(QLatin1String("connect to display"))
           || message.text.contains(QLatin1String("wl_display"));
}

void holdOrExit(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    HeldMessage message{type, QByteArray(context.category), text};
    // Non-fatal messages are not shown yet; the destructor passes them on once the display is
    // open.
    if (type != QtFatalMsg) {
        held->append(message);
        return;
    }
    // Only the earlier held messages decide; the fatal text itself is not examined.
    const bool aboutTheDisplay = std::any_of(held->cbegin(), held->cend(), isAboutTheDisplay);
    if (!aboutTheDisplay) {
        // Some other fatal error: let it be seen the way Qt shows it.
        for (const HeldMessage &earlier : std::as_const(*held))
            previousHandler(earlier.type, QMessageLogContext(), earlier.text);
        previousHandler(type, context, text);
        return;
    }
    const QString named = displaysNamed();
    // Prints, for example, "tonnix: no display could be opened (DISPLAY=:5)".
    std::fprintf(stderr, "tonnix: no display could be opened%s\n",
                 named.isEmpty() ? "" : qPrintable(QStringLiteral(" (%1)").arg(named)));
    std::fflush(stderr);
    // The application object is half made; nothing of it may run any more.
    ::_exit(1);
}

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (previousHandler)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

std::optional<QString> missingDisplay(const std::function<QString(const char *)> &environment,
                                      const QStringList &arguments)
{
    const bool hasX = !environment("DISPLAY").isEmpty();
    const bool hasWayland = !environment("WAYLAND_DISPLAY").isEmpty();
    const QString requested = requestedPlatform(environment, arguments);
    // With no platform named, either variable is enough.
    if (requested.isEmpty()) {
        if (hasX || hasWayland)
            return std::nullopt;
        return QStringLiteral("no display could be opened: neither DISPLAY nor WAYLAND_DISPLAY "
                              "is set");
    }
    // Qt tries each platform of a list in turn; the first one that can work will do.
    for (const QString &choice : requested.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The part before a colon is the platform, so "xcb:option" counts as "xcb".
        const QString platform = choice.section(QLatin1Char(':'), 0, 0);
        // Wayland finds its default socket without the variable; offscreen, vnc and the like
        // need no display at all.
        if (platform != QLatin1String("xcb"))
            return std::nullopt;
        if (hasX)
            return std::nullopt;
    }
    // Reached only when every entry was xcb without DISPLAY, or the list had no entries (";").
    return QStringLiteral("no display could be opened: DISPLAY is not set");
}

std::optional<QString> missingDisplay(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return missingDisplay([](const char *name) { return qEnvironmentVariable(name); }, arguments);
}

DisplayOpenGuard::DisplayOpenGuard()
{
    held = std::make_unique<QList<HeldMessage>>();
    previousHandler = qInstallMessageHandler(holdOrExit);
}

DisplayOpenGuard::~DisplayOpenGuard()
{
    // Restored first, so the held messages and any later ones take the normal route.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : std::as_const(*held))
        passOn(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
               message.text);
    held.reset();
}

} // namespace tonnix
