// What the game costs while nobody plays: the real main window, with its real waits, sound
// output and corner animation, shown and left alone. Prints the CPU time the whole process used
// per second of wall time, in per cent of one core, and how often it woke up, with the corner
// animation on and off; then the CPU time of one frame of the corners alone, frames repainted
// back to back. The difference between ten such frames and the idle figure is what waking up ten
// times a second costs on the machine.
//
//   bench_idle [SECONDS] [on|on-repaint|on-paths|off|frame|frame-repaint|frame-paths ...]
//   (20 s per case, every case)
//
// On an X11 display the corners go to the window directly, past Qt's backing store; the
// "-repaint" cases have Qt repaint them instead, as every other display does, which shows what
// going direct saves. The "-paths" cases also fill the corners' paths on every frame instead of
// copying their kept coverage, which shows what the copies save. Naming cases runs only those, e.g.
// `bench_idle 30 on` under perf or strace, so that a profile holds the animated idle window and
// nothing else.
//
// A frame Qt repaints under X11 also waits for one round trip to the X server: Qt's backing store
// makes sure the server has read the shared-memory pixels it last put on screen before they are
// painted over, which wakes the connection's reader thread and then the main thread once more;
// hence three wake-ups per frame there, one when the corners go direct or offscreen.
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

// How the corners reach the screen.
enum class Drawing {
    Kept,    // kept coverage, straight to the window where the display allows it
    Repaint, // kept coverage, repainted by Qt
    Paths,   // the paths filled on every repaint
};

void drawCornersBy(BoardView &board, Drawing drawing)
{
    board.setCornersFromPaths(drawing == Drawing::Paths);
    board.setCornersOnWindowAllowed(drawing == Drawing::Kept);
}

// Waits without adding work of its own: the event loop sleeps until the window's timers fire.
void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double idlePercent(bool animated, Drawing drawing, int seconds)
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
    drawCornersBy(window.board(), drawing);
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

// The cost of one frame of the corner animation alone, without the timer's wait: the colours
// stepped and the four corners repainted and put on screen, many times over.
double microsecondsPerCornerFrame(Drawing drawing)
{
    QTemporaryDir dir;
    MainWindow::Replacements replacements;
    replacements.settingsPath = dir.filePath(QStringLiteral("TONNIX.INI"));
    MainWindow window(replacements);
    drawCornersBy(window.board(), drawing);
    window.showCentred();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    idle(500);
    auto *animation = window.findChild<QTimer *>(QStringLiteral("tmrChangeColours"));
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
        cases = {QStringLiteral("on"),         QStringLiteral("on-repaint"),
                 QStringLiteral("on-paths"),   QStringLiteral("off"),
                 QStringLiteral("frame"),      QStringLiteral("frame-repaint"),
                 QStringLiteral("frame-paths")};
    }

    std::printf("Idle main window on platform '%s', %d s per case, CPU per wall second:\n",
                qPrintable(QGuiApplication::platformName()), seconds);
    for (const QString &name : std::as_const(cases)) {
        QString base = name.section(u'-', 0, 0);
        const QString variant = name.section(u'-', 1);
        Drawing drawing = Drawing::Kept;
        const char *how = "kept coverage";
        if (variant == u"repaint") {
            drawing = Drawing::Repaint;
            how = "kept coverage, Qt repaints";
        } else if (variant == u"paths") {
            drawing = Drawing::Paths;
            how = "filling paths";
        } else if (!variant.isEmpty()) {
            base.clear();
        }
        if (base == u"on") {
            const double percent = idlePercent(true, drawing, seconds);
            std::printf("  corner animation on (%s)  %6.3f %% of a core, %5.1f wake-ups a second\n",
                        how, percent, lastWakeUpsPerSecond);
        } else if (base == u"off" && variant.isEmpty()) {
            const double percent = idlePercent(false, drawing, seconds);
            std::printf("  corner animation off                 %6.3f %% of a core, %5.1f wake-ups "
                        "a second\n",
                        percent, lastWakeUpsPerSecond);
        } else if (base == u"frame") {
            std::printf("  one frame of the corners alone (%s): %.1f us of CPU\n", how,
                        microsecondsPerCornerFrame(drawing));
        } else {
            std::fprintf(stderr,
                         "bench_idle: unknown case '%s' (on, off, frame; on and frame also with "
                         "-repaint or -paths)\n",
                         qPrintable(name));
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
