// How long the player really has for a press: the real main window with its real clock, sound
// off (a flash is then half a second, and no sound server is needed), the time limit left to run
// out. For each run it measures, from the moment the limit starts and from the moment the last
// pad went dim, to the game-over window showing (the limit, then the allowance for a press made
// in time that is still on its way, 40 ms):
//   after the playback:       the limit starts when the playback ends, 0.25 s after the last
//                             pad went dim, and runs 2.5 s;
//   after a correct press:    the limit starts when the press's flash ends and runs 2.5 s.
//
//   bench_timeout [RUNS] [--coarse]    (default 10 runs)
//
// --coarse puts Qt's default timer type back on the round's timer, for comparison.
//
// Run it on the offscreen platform or under xvfb-run.

#include "bench/BenchSupport.h"
#include "support/RecordingClipPlayback.h"
#include "ui/BoardView.h"
#include "ui/Game.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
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

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// When the board last painted and when an end-of-game window showed, on the game's clock;
// the window is closed at once.
class Watch : public QObject {
public:
    qint64 lastPaint = -1;
    qint64 endShown = -1;
    QObject *board = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == board && event->type() == QEvent::Paint) {
            // A pad's change repaints its quarter; the screen reader's notification, shown anew
            // at every turn, repaints the single pixel of the board under it, which is no dim.
            if (static_cast<QPaintEvent *>(event)->rect().width() > 1)
                lastPaint = nowNs();
        } else if (event->type() == QEvent::Show && endShown < 0) {
            if (auto *dialog = qobject_cast<QDialog *>(watched)) {
                endShown = nowNs();
                QTimer::singleShot(0, dialog, [dialog] { dialog->done(QDialog::Accepted); });
            }
        }
        return false;
    }
};

// Runs the event loop until `done` holds.
template <class Predicate>
void runUntil(Predicate done)
{
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    loop.exec();
}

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

    GameSeams seams{ini};
    seams.clips = std::make_unique<fakes::RecordingClipPlayback>();
    seams.random = std::make_unique<AlwaysPadOne>();
    MainWindow window(std::move(seams));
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
    app.installEventFilter(&watch);
    const RoundController &game = window.game().controller();
    auto awaiting = [&game] { return game.phase() == RoundPhase::AwaitingPress; };

    auto measure = [&](bool afterAPress) {
        watch.endShown = -1;
        newGame->trigger();
        runUntil(awaiting); // round 1 played back
        if (afterAPress) {
            QTest::keyClick(&window, Qt::Key_W); // round 1 complete; round 2 played back
            runUntil([&] { return awaiting() && game.sequenceLength() == 2; });
            QTest::keyClick(&window, Qt::Key_W); // the first of two: the limit starts again
            runUntil([&] { return awaiting() && game.pressCount() == 1; });
        }
        const qint64 started =
            (game.pressDeadline() - RoundController::TimeOutInterval).count() * 1'000'000;
        const qint64 dim = watch.lastPaint;
        runUntil([&] { return watch.endShown >= 0 && game.phase() == RoundPhase::Idle; });
        return Sample{double(watch.endShown - started) / 1e6, double(watch.endShown - dim) / 1e6};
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
        "Time limit on platform '%s', %s timer, %d runs of each (due: 2500 ms after its start, "
        "the window 40 ms later):\n",
        qPrintable(QGuiApplication::platformName()), coarse ? "coarse" : "precise", runs);
    printStats("after the playback, from the limit's start", playbackStart);
    printStats("after the playback, from the last pad dim", playbackDim);
    printStats("after a correct press, from the limit's start", pressStart);
    printStats("after a correct press, from the pad dim", pressDim);
    return 0;
}
