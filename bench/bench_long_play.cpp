// What a long evening of play does to the game's memory: the real main window, its clip player
// and its windows, played through 500 games on the fake clock (no waiting: a game takes a few
// milliseconds), each game a few rounds long and ended by a wrong pad, so that the game-over
// window, the name window and the table window all come round again and again. Prints the
// resident memory (VmRSS) and the C heap in use every 50 games, and the first games one by one,
// where the caches fill; at the end the same after Qt's pixmap cache is emptied and the heap's
// free pages are handed back, which shows what of the growth is cache and freed heap.
//
//   bench_long_play [GAMES]     (default 500)
//
// Run it on the offscreen platform (bench/run_bench.sh does) or on an X server, without a sound
// server (PULSE_SERVER naming none): on the fake clock a game's notes are started within
// milliseconds, many times faster than a server plays them, and the notes waiting to be sent
// would pile up in the stream's queue, which real play never does.

#include "support/FakeGameParts.h"
#include "ui/Game.h"
#include "ui/MainWindow.h"
#include "ui/dialogs/GameOverDialog.h"
#include "ui/dialogs/NameEntryDialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

long heapInUseKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

void report(const char *when, int games)
{
    std::printf("%-22s %6d %10ld %12ld\n", when, games, residentKb(), heapInUseKb());
    std::fflush(stdout);
}

// Lets the windows' posted work run: deferred deletes, repaints, the windows opening.
void runPosted()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

int keyFor(Pad pad)
{
    // The keys in the pads' places: W Q over A S.
    switch (padNumber(pad)) {
    case 1: return Qt::Key_W;
    case 2: return Qt::Key_Q;
    case 3: return Qt::Key_A;
    default: return Qt::Key_S;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("TONNIX.INI"));
    {
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly)
            || file.write("[Options]\r\nSound= 10\r\nAniBorders=-1\r\n") < 0) {
            std::fprintf(stderr, "bench_long_play: cannot write %s\n", qPrintable(ini));
            return 1;
        }
    }
    GameSeams seams{ini};
    auto fakeClock = std::make_unique<FakeClock>();
    auto scripted = std::make_unique<ScriptedRandom>();
    FakeClock &clock = *fakeClock;
    ScriptedRandom &random = *scripted;
    seams.clock = std::move(fakeClock);
    seams.random = std::move(scripted);
    // The real clip player: its stream and its clips belong to what is measured.
    MainWindow window(std::move(seams));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "bench_long_play: the window did not show\n");
        return 1;
    }
    QAction *newGame = window.findChild<QAction *>(QStringLiteral("menuItemNew"));
    const RoundController &game = window.game().controller();

    std::printf("%-22s %6s %10s %12s\n", "", "games", "VmRSS kB", "heap kB");
    report("window shown", 0);
    std::mt19937 chance(24);
    int nameWindows = 0;
    for (int g = 1; g <= games; ++g) {
        const int rounds = g % 12 + 1;
        for (int i = 0; i <= rounds; ++i)
            random.pads.push_back(int(chance() % 4) + 1);
        newGame->trigger();
        settle(clock, game);
        for (int r = 1; r <= rounds; ++r) {
            for (int j = 1; j <= r; ++j) {
                QTest::keyClick(&window, Qt::Key(keyFor(game.sequenceAt(j))));
                settle(clock, game);
            }
        }
        // The next round's first pad, wrong.
        const Pad first = game.sequenceAt(1);
        QTest::keyClick(&window, Qt::Key(keyFor(padNumbered(padNumber(first) % 4 + 1))));
        settle(clock, game);
        runPosted();

        QWidget *end = QApplication::activeModalWidget();
        if (auto *entry = qobject_cast<NameEntryDialog *>(end)) {
            ++nameWindows;
            entry->findChild<QLineEdit *>(QStringLiteral("name1"))
                ->setText(QStringLiteral("P%1").arg(g));
            entry->confirmName();
            runPosted();
            // The table window, over the name window.
            if (auto *table = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                table && table != entry)
                table->accept();
        } else if (auto *over = qobject_cast<GameOverDialog *>(end)) {
            over->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        }
        runPosted();
        if (game.phase() != RoundPhase::Idle) {
            std::fprintf(stderr, "bench_long_play: game %d did not end as played\n", g);
            return 1;
        }
        if (g <= 5 || g == 10 || g == 20 || g % 50 == 0)
            report("after game", g);
    }
    QPixmapCache::clear();
    runPosted();
    report("pixmap cache emptied", games);
    malloc_trim(0);
    report("free heap handed back", games);
    std::printf("name windows: %d of %d games\n", nameWindows, games);
    return 0;
}
