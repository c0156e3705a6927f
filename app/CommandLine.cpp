#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdarg>
#include <cstdio>

namespace tonnix {

namespace {

// Exit status for a command line that cannot be used, as for other command-line programs.
constexpr int UsageError = 2;

// Prints to the terminal through vfprintf: glibc checks its format (no %n in writable memory)
// under every compiler, where fprintf and printf are checked only when built with GCC.
[[gnu::format(printf, 2, 3)]] void say(std::FILE *stream, const char *format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
}

// The options QGuiApplication and QApplication take from the command line themselves. They are
// known here so as not to be refused; --help leaves them out, --help-all lists them.
struct QtOption {
    const char *name;
    const char *valueName; // nullptr for a flag
    const char *description;
};

constexpr QtOption QtOwnOptions[] = {
    {"platform", "name[:options]", "The window system to use: xcb, wayland, offscreen, ..."},
    {"platformpluginpath", "path", "Where to look for the window system's plugins."},
    {"platformtheme", "name", "The desktop's look and dialogs to follow."},
    {"plugin", "name", "An extra plugin to load, such as an input device's."},
    {"display", "name", "The X display to open (on X11)."},
    {"geometry", "geometry", "Where to put the main window (on X11), as X11 writes it."},
    {"qwindowgeometry", "geometry", "Where to put the main window, as X11 writes it."},
    {"title", "title", "The main window's title (on X11)."},
    {"qwindowtitle", "title", "The main window's title."},
    {"icon", "file", "The windows' icon (on X11)."},
    {"qwindowicon", "file", "The windows' icon."},
    {"name", "name", "The program's name for the window system (on X11)."},
    {"session", "id", "The desktop session to restore into."},
    {"style", "name", "The widget style: Fusion, Windows, ..."},
    {"stylesheet", "file", "A Qt style sheet to apply to every window."},
    {"qmljsdebugger", "port", "Where a QML debugger connects (unused by the game)."},
    {"reverse", nullptr, "Lay the windows out from right to left."},
    {"widgetcount", nullptr, "Print how many widgets were made and left at the end."},
    {"sync", nullptr, "Run X11 calls one at a time, for debugging (on X11)."},
    {"nograb", nullptr, "Never grab the mouse or keyboard (on X11)."},
    {"dograb", nullptr, "Grab even under a debugger (on X11)."},
    {"testability", nullptr, "Load the testability driver."},
};

QList<QCommandLineOption> qtOwnOptions(bool listed)
{
    QList<QCommandLineOption> options;
    for (const QtOption &qt : QtOwnOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name),
                                  QString::fromLatin1(qt.description));
        if (qt.valueName)
            option.setValueName(QString::fromLatin1(qt.valueName));
        if (!listed)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        options << option;
    }
    return options;
}

} // namespace

std::optional<int> answerCommandLine(int argc, char *argv[])
{
    // A plain start, from the desktop's menu, has nothing to read.
    if (argc <= 1)
        return std::nullopt;

    // The parser's words and the program's name come from an application object; one for the
    // command line only, gone before the game makes its own.
    QCoreApplication commandLine(argc, argv);
    QCommandLineParser parser;
    // Qt's options are words after a single dash (-platform xcb), not clusters of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("A memory game: the board plays back a sequence of coloured pads and their\n"
                       "notes, one pad longer each round; repeat it by pressing the pads with the\n"
                       "mouse, the keypad's 7 9 1 3 or the letters Q W A S.\n"
                       "More in the manual page: man 6 tonnix"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions(qtOwnOptions(false));

    const QStringList arguments = QCoreApplication::arguments();
    if (!parser.parse(arguments)) {
        say(stderr, "tonnix: %s\nTry 'tonnix --help' for more information.\n",
            qPrintable(parser.errorText()));
        return UsageError;
    }
    if (parser.isSet(help)) {
        say(stdout, "%s", qPrintable(parser.helpText()));
        return 0;
    }
    // Help with Qt's own options, as --help says: the same parser with those options listed.
    if (parser.isSet(QStringLiteral("help-all"))) {
        QCommandLineParser all;
        all.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        all.setApplicationDescription(parser.applicationDescription());
        all.addHelpOption();
        all.addVersionOption();
        all.addOptions(qtOwnOptions(true));
        say(stdout, "%s", qPrintable(all.helpText()));
        return 0;
    }
    if (parser.isSet(version)) {
        say(stdout, "tonnix %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    // The game opens no files.
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
        say(stderr,
            "tonnix: unexpected argument '%s'\nTry 'tonnix --help' for more "
            "information.\n",
            qPrintable(extra.constFirst()));
        return UsageError;
    }
    return std::nullopt;
}

} // namespace tonnix
