// Start-up: the splash for one second, then the main window. The program ends when the main
// window closes.

#include "ui/AppIcon.h"
#include "ui/MainWindow.h"
#include "ui/Translations.h"
#include "ui/dialogs/SplashScreen.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QPointer>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tonnix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tonnix"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(TONNIX_APP_ID));
    QApplication::setWindowIcon(tonnix::appIcon());
    // The game's words, and Qt's own, in the language of the player's desktop.
    tonnix::installTranslations();

    std::unique_ptr<tonnix::MainWindow> mainForm;

    // The splash deletes itself when closed.
    QPointer<tonnix::SplashScreen> splash = new tonnix::SplashScreen;
    tonnix::centreOnScreen(*splash);
    splash->show();
    QObject::connect(splash, &tonnix::SplashScreen::finished, &app, [&] {
        mainForm = std::make_unique<tonnix::MainWindow>();
        mainForm->showCentred();
        splash->close();
    });
    splash->start();

    const int status = QApplication::exec();
    mainForm.reset();
    return status;
}
