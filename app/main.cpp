// Start-up: the splash for one second, then the main window. The program ends when the main
// window closes.

#include "app/AppIcon.h"
#include "app/MainForm.h"
#include "app/frmSplash.h"
#include "scores/WindowPlacement.h"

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

    std::unique_ptr<tonnix::MainForm> mainForm;

    // The splash deletes itself when closed.
    QPointer<tonnix::frmSplash> splash = new tonnix::frmSplash;
    tonnix::CentreOnScreen(*splash);
    splash->show();
    QObject::connect(&splash->tmrEndSplash, &QTimer::timeout, &app, [&] {
        splash->tmrEndSplash.stop();
        mainForm = std::make_unique<tonnix::MainForm>();
        mainForm->showCentred();
        splash->close();
    });
    splash->tmrEndSplash.start();

    const int status = QApplication::exec();
    mainForm.reset();
    return status;
}
