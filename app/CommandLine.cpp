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
// known here only so as not to be refused; help does not list them.
QList<QCommandLineOption> qtOwnOptions()
{
    QList<QCommandLineOption> options;
    const QStringList withValue{
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("session"),       QStringLiteral("display"),
        QStringLiteral("geometry"),      QStringLiteral("title"),
        QStringLiteral("icon"),          QStringLiteral("name"),
        QStringLiteral("style"),         QStringLiteral("stylesheet")};
    for (const QString &name : withValue) {
        QCommandLineOption option(name);
        option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        options << option;
    }
    for (const char *flag : {"reverse", "widgetcount", "sync", "nograb", "dograb", "testability"}) {
        QCommandLineOption option(QString::fromLatin1(flag));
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
    parser.addOptions(qtOwnOptions());

    const QStringList arguments = QCoreApplication::arguments();
    if (!parser.parse(arguments)) {
        say(stderr, "tonnix: %s\nTry 'tonnix --help' for more information.\n",
            qPrintable(parser.errorText()));
        return UsageError;
    }
    // The game adds nothing to Qt's own options, so help with them is the same help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        say(stdout, "%s", qPrintable(parser.helpText()));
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
