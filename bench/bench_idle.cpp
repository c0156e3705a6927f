// What the game costs while nobody plays: the real main window, with its real waits, sound
// output and corner animation, shown and left alone. Prints the CPU time the whole process used
// per second of wall time, in per cent of one core, and how often it woke up: with the corner
// animation on and the window on screen, with it on and the window minimised, and with it off;
// then the CPU time of one frame of the corners alone, frames repainted back to back. The
// difference between ten such frames and the idle figure is what waking up ten times a second
// costs on the machine.
//
//   bench_idle [SECONDS] [on|minimised|off|frame ...]   (20 s per case, every case)
//
// Naming cases runs only those, e.g. `bench_idle 30 on` under perf or strace, so that a profile
// holds the animated idle window and nothing else.
//
// A frame Qt repaints under X11 waits for one round trip to the X server: Qt's backing store
// makes sure the server has read the shared-memory pixels it last put on screen before they are
// painted over, which wakes the connection's reader thread and then the main thread once more.
//
// Run it on the display the game would use: under xvfb-run for X11 (with a window manager, a
// minimised window is unmapped as on a desktop), or with QT_QPA_PLATFORM=offscreen for the
// drawing alone.

#include "ui/Game.h"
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
bool lastAnimationRan = false;

enum class Case {
    Shown,     // animation on, window on screen
    Minimised, // animation on, window minimised
    Still,     // animation off, window on screen
};

// Waits without adding work of its own: the event loop sleeps until the window's timers fire.
void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QTimer *animationTimer(MainWindow &window)
{
    return window.findChild<QTimer *>(QStringLiteral("tmrChangeColours"));
}

double idlePercent(Case what, int seconds)
{
    const bool animated = what != Case::Still;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("TONNIX.INI"));
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(animated ? "[Options]\nAniBorders=-1\n" : "[Options]\nAniBorders= 0\n");
    file.close();

    MainWindow window(GameSeams{ini});
    window.showCentred();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    if (what == Case::Minimised)
        window.showMinimized();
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
    lastAnimationRan = animationTimer(window) && animationTimer(window)->isActive();
    // Not close(): closing the main window ends the program's event loops, and the next case
    // needs them.
    window.hide();
    return percent;
}

// The cost of one frame of the corner animation alone, without the timer's wait: the colours
// stepped and the four corners repainted and put on screen, many times over.
double microsecondsPerCornerFrame()
{
    QTemporaryDir dir;
    MainWindow window(GameSeams{dir.filePath(QStringLiteral("TONNIX.INI"))});
    window.showCentred();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    idle(500);
    QTimer *animation = animationTimer(window);
    if (!animation)
        return -1;
    animation->stop();
    constexpr int Frames = 2000;
    const double cpu0 = cpuSeconds();
    for (int i = 0; i < Frames; ++i) {
        // What the timer's tick runs.
        QMetaObject::invokeMethod(animation, "timeout");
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
    QStringList cases;
    for (int i = 2; i < argc; ++i)
        cases << QString::fromLocal8Bit(argv[i]);
    if (cases.isEmpty()) {
        cases = {QStringLiteral("on"), QStringLiteral("minimised"), QStringLiteral("off"),
                 QStringLiteral("frame")};
    }

    std::printf("Idle main window on platform '%s', %d s per case, CPU per wall second:\n",
                qPrintable(QGuiApplication::platformName()), seconds);
    for (const QString &name : std::as_const(cases)) {
        if (name == u"on" || name == u"minimised" || name == u"off") {
            const Case what = name == u"on"          ? Case::Shown
                              : name == u"minimised" ? Case::Minimised
                                                     : Case::Still;
            const char *label = what == Case::Shown       ? "corner animation on, shown    "
                                : what == Case::Minimised ? "corner animation on, minimised"
                                                          : "corner animation off          ";
            const double percent = idlePercent(what, seconds);
            std::printf("  %s  %6.3f %% of a core, %5.1f wake-ups a second (its timer %s)\n", label,
                        percent, lastWakeUpsPerSecond, lastAnimationRan ? "running" : "stopped");
        } else if (name == u"frame") {
            std::printf("  one frame of the corners alone: %.1f us of CPU\n",
                        microsecondsPerCornerFrame());
        } else {
            std::fprintf(stderr, "bench_idle: unknown case '%s' (on, minimised, off, frame)\n",
                         qPrintable(name));
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
