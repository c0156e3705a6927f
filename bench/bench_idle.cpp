// What the game costs while nobody plays: the real main window, with its real waits, sound
// output and corner animation, shown and left alone. Prints the CPU time the whole process used
// per second of wall time, in per cent of one core, and how often it woke up, with the corner
// animation on and off; then the CPU time of one frame of the corners alone, frames repainted
// back to back. The difference between ten such frames and the idle figure is what waking up ten
// times a second costs on the machine.
//
//   bench_idle [SECONDS]     (default 20 s per case)
//
// Run it on the display the game would use: under xvfb-run for X11, or with
// QT_QPA_PLATFORM=offscreen for the drawing alone.

#include "ui/BoardView.h"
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

long wakeUps()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double lastWakeUpsPerSecond = 0;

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
    const long wakeUps0 = wakeUps();
    idle(seconds * 1000);
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double percent = 100.0 * (cpuSeconds() - cpu0) / wallSeconds;
    lastWakeUpsPerSecond = double(wakeUps() - wakeUps0) / wallSeconds;
    // Not close(): closing the main window ends the program's event loops, and the next case
    // needs them.
    window.hide();
    return percent;
}

// The cost of one frame of the corner animation alone, without the timer: the four corners
// repainted and put on screen, many times over.
double microsecondsPerCornerFrame()
{
    QTemporaryDir dir;
    MainWindow::Replacements replacements;
    replacements.settingsPath = dir.filePath(QStringLiteral("TONNIX.INI"));
    MainWindow window(replacements);
    window.showCentred();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    idle(500);
    constexpr int Frames = 2000;
    const double cpu0 = cpuSeconds();
    for (int i = 0; i < Frames; ++i) {
        window.board().drawCorners();
        QCoreApplication::processEvents();
    }
    const double perFrame = (cpuSeconds() - cpu0) / Frames * 1e6;
    window.hide();
    return perFrame;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    std::printf("Idle main window on platform '%s', %d s per case, CPU per wall second:\n",
                qPrintable(QGuiApplication::platformName()), seconds);
    for (const bool animated : {true, false}) {
        const double percent = idlePercent(animated, seconds);
        std::printf("  corner animation %-3s  %6.3f %% of a core, %5.1f wake-ups a second\n",
                    animated ? "on" : "off", percent, lastWakeUpsPerSecond);
        std::fflush(stdout);
    }
    std::printf("  one frame of the corners, alone: %.1f us of CPU\n",
                microsecondsPerCornerFrame());
    return 0;
}
