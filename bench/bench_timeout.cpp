// How long the player really has for a press: the real main window with its real waits and
// timers, sound off (a flash is then its half-second wait, and no sound server is needed), the
// time limit left to run out. For each run it measures, from the moment the limit starts and from
// the moment the last pad went dim, to the tick of the time-out timer:
//   after the playback:       the limit starts when the playback ends, 0.25 s after the last
//                             pad went dim, and runs 2.5 s;
//   after a correct press:    the limit starts when the press's flash ends and runs 2.5 s.
//
//   bench_timeout [RUNS] [--coarse]    (default 10 runs)
//
// --coarse puts Qt's default timer type back on the time-out timer, for comparison.
//
// Run it on the offscreen platform or under xvfb-run.

#include "bench/BenchSupport.h"
#include "support/ModalWatcher.h"
#include "support/RecordingClipPlayback.h"
#include "ui/BoardView.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tonnix;

namespace {

// Pad 1 every time: the bench always knows the right key.
class AlwaysPadOne : public RandomSource {
public:
    void reseedFromClock() override {}
    double next() override { return 0.0; }
};

// When the board last painted and when the time-out timer ticked, on one clock.
class Watch : public QObject {
public:
    QElapsedTimer clock;
    qint64 lastPaint = -1;
    qint64 tick = -1;
    QObject *board = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == board && event->type() == QEvent::Paint)
            lastPaint = clock.nsecsElapsed();
        else if (watched != board && event->type() == QEvent::Timer && tick < 0)
            tick = clock.nsecsElapsed();
        return false;
    }
};

struct Sample {
    double fromStart = 0; // ms from the moment the limit started
    double fromDim = 0;   // ms from the last pad going dim
};

void printStats(const char *what, std::vector<double> values)
{
    const bench::Spread s = bench::spreadOf(std::move(values));
    std::printf("  %-46s min %8.2f / median %8.2f / max %8.2f ms\n", what, s.min, s.median, s.max);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool coarse = arguments.contains(QStringLiteral("--coarse"));
    const int runs = arguments.size() > 1 && arguments[1] != u"--coarse"
                         ? std::max(1, arguments[1].toInt())
                         : 10;

    // Sound off, corners still, and a table of better scores: every game ends in the plain
    // game-over window, which the bench closes.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("TONNIX.INI"));
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("[Options]\nSound= 11\nAniBorders= 0\n[HighScores]\n");
    for (int i = 0; i < 10; ++i)
        file.write("Name" + QByteArray::number(i) + "=Ann\nScore" + QByteArray::number(i)
                   + "= 50\n");
    file.close();

    fakes::RecordingClipPlayback clips;
    AlwaysPadOne random;
    MainWindow window(MainWindow::Replacements{ini, nullptr, &clips, &random});
    window.show();
    // Exposed is enough: the bench's key presses go to the window itself, with or without the
    // focus (an X server without a window manager gives none).
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    auto *timeOut = window.findChild<QTimer *>(QStringLiteral("TimeOutTimer"));
    auto *newGame = window.findChild<QAction *>(QStringLiteral("menuItemNew"));
    if (coarse)
        timeOut->setTimerType(Qt::CoarseTimer);
    Watch watch;
    watch.board = &window.board();
    window.board().installEventFilter(&watch);
    timeOut->installEventFilter(&watch);
    testing::ModalWatcher closeGameOver([](QWidget *w) {
        auto *dialog = qobject_cast<QDialog *>(w);
        if (dialog)
            dialog->done(QDialog::Accepted);
        return dialog != nullptr;
    });

    auto measure = [&](bool afterAPress) {
        watch.clock.start();
        watch.tick = -1;
        newGame->trigger(); // returns when round 1 has been played back
        if (afterAPress) {
            QTest::keyClick(&window, Qt::Key_W); // round 1 complete; round 2 played back
            QTest::keyClick(&window, Qt::Key_W); // the first of two: the limit starts again
        }
        const qint64 started = watch.clock.nsecsElapsed();
        const qint64 dim = watch.lastPaint;
        const int handled = closeGameOver.handled;
        // A plain event loop, which sleeps until the next timer is due: QTest::qWait would add
        // its own sleeps to the figure.
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (watch.tick >= 0 && closeGameOver.handled != handled)
                loop.quit();
        });
        check.start(20);
        loop.exec();
        return Sample{double(watch.tick - started) / 1e6, double(watch.tick - dim) / 1e6};
    };

    std::vector<double> playbackStart, playbackDim, pressStart, pressDim;
    for (int run = 0; run < runs; ++run) {
        const Sample afterPlayback = measure(false);
        playbackStart.push_back(afterPlayback.fromStart);
        playbackDim.push_back(afterPlayback.fromDim);
        const Sample afterPress = measure(true);
        pressStart.push_back(afterPress.fromStart);
        pressDim.push_back(afterPress.fromDim);
    }

    std::printf(
        "Time limit on platform '%s', %s timer, %d runs of each (due: 2500 ms after its start):\n",
        qPrintable(QGuiApplication::platformName()), coarse ? "coarse" : "precise", runs);
    printStats("after the playback, from the limit's start", playbackStart);
    printStats("after the playback, from the last pad dim", playbackDim);
    printStats("after a correct press, from the limit's start", pressStart);
    printStats("after a correct press, from the pad dim", pressDim);
    return 0;
}
