// Start-up: the splash for one second, then the main window. The program ends when the main
// window closes.

#include "app/CommandLine.h"
#include "ui/AppIcon.h"
#include "ui/MainWindow.h"
#include "ui/WindowPlacement.h"
#include "ui/dialogs/SplashScreen.h"
#include "ui/platform/DisplayCheck.h"
#include "ui/platform/TerminationSignals.h"
#include "ui/platform/Translations.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char *argv[])
{
    // The name only: a display name would be appended to every window title on X11 ("High
    // Scores — Tonnix"), and the game's captions are its own. The name stays in lower case, as
    // it names the folder where the settings file may live.
    QCoreApplication::setApplicationName(QStringLiteral("tonnix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    if (const auto status = tonnix::answerCommandLine(argc, argv))
        return *status;

    // Without a display Qt would abort with advice to reinstall: say what is missing instead.
    if (const auto missing = tonnix::missingDisplay(argc, argv)) {
        std::fprintf(stderr, "tonnix: %s\n", qPrintable(*missing));
        return 1;
    }
    std::optional<tonnix::DisplayOpenGuard> displayGuard(std::in_place);
    QApplication app(argc, argv);
    displayGuard.reset();
    QApplication::setDesktopFileName(QStringLiteral(TONNIX_APP_ID));
    QApplication::setWindowIcon(tonnix::appIcon());
    // The game's words, and Qt's own, in the language of the player's desktop.
    tonnix::installTranslations();

    std::unique_ptr<tonnix::MainWindow> mainForm;

    // A logout, `kill` or Ctrl+C in the terminal ends the game as its Exit command does.
    tonnix::TerminationSignals termination;
    QObject::connect(&termination, &tonnix::TerminationSignals::received, &app, [&] {
        if (mainForm)
            mainForm->close();
        else
            QCoreApplication::exit(0);
    });

    // The splash deletes itself when closed.
    QPointer<tonnix::SplashScreen> splash = new tonnix::SplashScreen;
    tonnix::centreOnScreen(*splash);
    splash->show();
    QObject::connect(splash, &tonnix::SplashScreen::finished, &app, [&] {
        mainForm = std::make_unique<tonnix::MainWindow>();
        mainForm->showCentred();
        // The main window asks for the focus itself, with or without a window manager to give
        // it, so that the player's first key finds it.
        mainForm->activateWindow();
        splash->close();
    });
    splash->start();

    const int status = QApplication::exec();
    mainForm.reset();
    return status;
}
