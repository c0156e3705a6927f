// What the game costs while nobody plays: the real main window, with its real waits, sound
// output and corner animation, shown and left alone. Prints the CPU time the whole process used
// per second of wall time, in per cent of one core, with the corner animation on and off.
//
//   bench_idle [SECONDS]     (default 20 s per case)
//
// Run it on the display the game would use: under xvfb-run for X11, or with
// QT_QPA_PLATFORM=offscreen for the drawing alone.

#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

using namespace tonnix;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Waits without adding work of its own: the event loop sleeps until the window's timers fire.
void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double idlePercent(bool animated, int seconds)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("TONNIX.INI"));
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(animated ? "[Options]\nAniBorders=-1\n" : "[Options]\nAniBorders= 0\n");
    file.close();

    MainWindow::Replacements replacements;
    replacements.settingsPath = ini;
    MainWindow window(replacements);
    window.showCentred();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    // Let start-up work (first paints, the sound output opening and going quiet) pass first.
    idle(5000);

    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    idle(seconds * 1000);
    const double percent = 100.0 * (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
    // Not close(): closing the main window ends the program's event loops, and the next case
    // needs them.
    window.hide();
    return percent;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    std::printf("Idle main window on platform '%s', %d s per case, CPU per wall second:\n",
                qPrintable(QGuiApplication::platformName()), seconds);
    for (const bool animated : {true, false}) {
        std::printf("  corner animation %-3s  %6.3f %% of a core\n", animated ? "on" : "off",
                    idlePercent(animated, seconds));
        std::fflush(stdout);
    }
    return 0;
}
