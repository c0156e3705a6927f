// Figures for the game's pacing: what a wait costs, and how long a flash really lasts. Run it
// through bench/run_bench.sh, which starts a private sound server; without one it measures what
// it can. How soon a note reaches the sound server is bench_sound_latency's business.

#include "bench/BenchSupport.h"
#include "core/game/PadFlash.h"
#include "core/sound/SoundOption.h"
#include "ui/sound/ClipPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tonnix;

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU time used per second of waiting, in per cent of one core.
double cpuPercentDuring(bench::Waiter &waiter, double seconds)
{
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    waiter.pause(seconds);
    return 100.0 * (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

// A board that really repaints, as the main window does when a pad is lit and dimmed.
class Board : public QWidget, public PadSurface {
public:
    void drawPadLit(Pad) override { repaint(); }
    void drawPadNormal(Pad) override { repaint(); }
};

double flashSeconds(PadFlash &flash, Pad pad)
{
    QElapsedTimer clock;
    clock.start();
    bench::flashToItsEnd(flash, pad);
    return double(clock.nsecsElapsed()) / 1e9;
}

// The output opens in the background; the figures are those of an output that is ready.
void waitForOutput(bench::Waiter &waiter, const ClipPlayer &player)
{
    for (int i = 0; i < 100 && player.outputOpening(); ++i)
        waiter.pause(0.05);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::Waiter waiter;

    std::printf("# Pacing figures (Qt %s, platform %s)\n\n", qVersion(),
                qPrintable(QGuiApplication::platformName()));

    std::printf("## CPU time per second of waiting (target: at most 2%% of one core)\n");
    std::printf("  no sound output open:             %6.3f %%\n", cpuPercentDuring(waiter, 3.0));
    {
        ClipPlayer player;
        waitForOutput(waiter, player);
        player.playClip(padClip(Pad(1)), ClipMode::Asynchronous);
        std::printf("  sound output open, streaming:     %6.3f %%   (sink: %s)\n",
                    cpuPercentDuring(waiter, 2.5),
                    player.outputAvailable() ? qPrintable(player.outputSink()) : "none");
        while (player.outputAvailable() && !player.outputResting())
            waiter.pause(0.1);
        std::printf("  sound output resting when quiet:  %6.3f %%   (resting: %s)\n",
                    cpuPercentDuring(waiter, 3.0), player.outputResting() ? "yes" : "no");
    }

    ClipPlayer player;
    waitForOutput(waiter, player);
    Board board;
    board.resize(200, 200);
    board.show();
    std::printf("\n## Flash length (real against target, 5 flashes each)\n");
    for (const Sound setting : {Sound::Off, Sound::On}) {
        const SoundOption sound{setting};
        PadFlash flash(board, player, sound);
        for (const Pad pad : AllPads) {
            const double target = sound.isOn()
                                      ? player.clips().clip(padClip(Pad(pad))).durationSeconds
                                      : PadFlash::SilentFlash.count() / 1000.0;
            std::vector<double> over;
            for (int i = 0; i < 5; ++i)
                over.push_back((flashSeconds(flash, pad) - target) * 1000.0);
            const bench::Spread s = bench::spreadOf(over);
            std::printf("  sound %-3s pad %d: target %.3f s, over by min %.2f / median %.2f / max "
                        "%.2f ms\n",
                        sound.isOn() ? "on" : "off", int(pad), target, s.min, s.median, s.max);
        }
    }
    return 0;
}
