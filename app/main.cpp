// Start-up: the splash for one second, then the main window. The program ends when the main
// window closes.

#include "app/AppIcon.h"
#include "app/MainForm.h"
#include "app/frmSplash.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <memory>

namespace {

// Centred on the screen by the window's outer size.
void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = window.frameGeometry().size();
    window.move(area.x() + (area.width() - outer.width()) / 2,
                area.y() + (area.height() - outer.height()) / 2);
}

} // namespace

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
    centreOnScreen(*splash);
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
