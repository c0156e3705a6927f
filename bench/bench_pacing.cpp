// Figures for the game's pacing and sound: what a wait costs, how long a flash really lasts, and
// how long a clip takes to reach the sound server. Run it through bench/run_bench.sh, which
// starts a private sound server and records it; without that it measures what it can.

#include "core/game/PadFlash.h"
#include "core/sound/SoundOption.h"
#include "tests/support/Recording.h"
#include "tests/support/TestWaves.h"
#include "ui/EventLoopPacer.h"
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
double cpuPercentDuring(EventLoopPacer &pacer, double seconds)
{
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    pacer.pause(seconds);
    return 100.0 * (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

// A board that really repaints, as the main window does when a pad is lit and dimmed.
class Board : public QWidget, public PadSurface {
public:
    void drawPadLit(Pad) override { repaint(); }
    void drawPadNormal(Pad) override { repaint(); }
};

class NoLock : public InputLocker {
public:
    void lockCursor() override {}
    void unlockCursor() override {}
};

struct Stats {
    double min = 0, median = 0, max = 0;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? Stats{} : Stats{v.front(), v[v.size() / 2], v.back()};
}

double flashSeconds(PadFlash &flash, Pad pad)
{
    QElapsedTimer clock;
    clock.start();
    flash.flashPad(pad, true);
    return double(clock.nsecsElapsed()) / 1e9;
}

// From the call to the first clip sample in the recording of the sink's monitor. The position in
// the recording at the moment of the call is the recording's length then; since the recorder
// receives each sample a little after the server rendered it, that position lags the server
// by the recorder's own delivery delay, so the figure is an upper bound by at most that much.
std::optional<double> latencyToServer(ClipPlayer &player, EventLoopPacer &pacer,
                                      const recording::MonitorRecording &monitor, int clip)
{
    const qint64 from = monitor.samples();
    player.PlayClip(clip, ClipMode::Asynchronous);
    const double seconds = player.clips().clip(clip).durationSeconds;
    pacer.pause(seconds);
    const qint64 span = qint64((seconds + 0.5) * recording::Rate);
    if (!monitor.waitFor(from + span, 5000))
        return std::nullopt;
    const auto heard = monitor.read(from, span);
    const auto first = recording::firstAbove(heard, 300);
    if (!first)
        return std::nullopt;
    return double(*first) / recording::Rate;
}

// How far apart the recording's growth steps are: the recorder's delivery granularity.
double recorderStepMs(const recording::MonitorRecording &monitor)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = monitor.samples();
    std::vector<double> steps;
    while (clock.elapsed() < 1000) {
        const qint64 now = monitor.samples();
        if (now != last)
            steps.push_back(1000.0 * double(now - last) / recording::Rate);
        last = now;
        QThread::usleep(500);
    }
    return stats(steps).median;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    EventLoopPacer pacer;
    const recording::MonitorRecording monitor;

    std::printf("# Pacing and sound figures (Qt %s, platform %s)\n\n", qVersion(),
                qPrintable(QGuiApplication::platformName()));

    std::printf("## CPU time per second of Pause (target: at most 2%% of one core)\n");
    std::printf("  no sound output open:             %6.3f %%\n", cpuPercentDuring(pacer, 3.0));
    {
        ClipPlayer player(pacer);
        std::printf("  sound output open, streaming:     %6.3f %%   (device: %s)\n",
                    cpuPercentDuring(pacer, 2.5),
                    player.outputAvailable() ? player.outputDevice().id().constData() : "none");
        pacer.pause(ClipPlayer::IdleSuspendMs / 1000.0);
        std::printf("  sound output suspended when quiet: %6.3f %%   (output state %d)\n",
                    cpuPercentDuring(pacer, 3.0), int(player.outputState()));
    }

    ClipPlayer player(pacer);
    Board board;
    board.resize(200, 200);
    board.show();
    NoLock locker;
    std::printf("\n## Flash length (real against target, 5 flashes each)\n");
    for (const qint16 setting : {SoundOff, SoundOn}) {
        const SoundOption sound{setting};
        PadFlash flash(board, locker, player, pacer, sound);
        for (Pad pad = 1; pad <= 4; ++pad) {
            const double target = sound.isOn() ? player.clips().clip(padClip(pad)).durationSeconds
                                               : PadFlash::SilentFlashSeconds;
            std::vector<double> over;
            for (int i = 0; i < 5; ++i)
                over.push_back((flashSeconds(flash, pad) - target) * 1000.0);
            const Stats s = stats(over);
            std::printf("  sound %-3s pad %d: target %.3f s, over by min %.2f / median %.2f / max "
                        "%.2f ms\n",
                        sound.isOn() ? "on" : "off", int(pad), target, s.min, s.median, s.max);
        }
    }

    std::printf("\n## Delay from PlayClip to the first sample at the sound server\n");
    if (!monitor.available() || !player.outputAvailable()) {
        std::printf("  not measured: run through bench/run_bench.sh (needs a recorded sink)\n");
        return 0;
    }
    // Steady tones that start at full level, so the first sample is unmistakable.
    ClipStore tones;
    for (int pad = 1; pad <= 4; ++pad)
        tones.setImage(padClip(pad), testwaves::tone(220.0 * pad, 0.3));
    ClipPlayer tonePlayer(pacer, std::move(tones));
    const double step = recorderStepMs(monitor);
    std::printf(
        "  method: the null sink's monitor is recorded; the delay is the distance from the\n"
        "  recording's length at the call to the clip's first non-silent sample. The\n"
        "  recorder delivers in steps of about %.1f ms, by which the figure may be high.\n",
        step);
    for (const bool quiet : {false, true}) {
        std::vector<double> delays;
        for (int i = 0; i < 8; ++i) {
            if (quiet) {
                // Let the output suspend itself, so the clip has to resume it.
                while (tonePlayer.outputState() != QAudio::SuspendedState)
                    pacer.pause(0.1);
            }
            if (const auto d = latencyToServer(tonePlayer, pacer, monitor, padClip(1 + i % 4)))
                delays.push_back(*d * 1000.0);
            if (!quiet)
                pacer.pause(0.2);
        }
        const Stats s = stats(delays);
        std::printf("  %-28s min %.1f / median %.1f / max %.1f ms (%zu clips)\n",
                    quiet ? "output suspended (resumed):" : "output streaming:", s.min, s.median,
                    s.max, delays.size());
    }
    return 0;
}
