// Figures for a note and its light: how long after a press (or after the light) a pad's note
// reaches the sound server, with the stream running and after a quiet spell, over a played game;
// whether every note arrives whole; and what the sound costs in CPU while nothing plays.
// Run it through bench/run_bench.sh, which starts a private PulseAudio with a null sink.
//
// Method. This program listens to the null sink's monitor itself, through its own record
// stream in 1 ms fragments, and notes the monotonic time at which each fragment arrives. A
// note's first sample "reaches the server" at the arrival time of the fragment that holds it:
// an upper bound, late by the monitor's own delivery (about one server period, 2 to 5 ms
// here). A press is the moment just before the pad flash starts, as the main window's press
// handler calls it; the light is the moment the lit board has been painted (repaint() has
// returned). The null sink passes samples through unchanged, so a note is whole when the
// recorded samples from its first one on equal the clip's own, sample for sample.

#include "bench/BenchSupport.h"
#include "core/game/PadFlash.h"
#include "core/sound/SoundOption.h"
#include "ui/sound/ClipPlayer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QWidget>

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include <unistd.h>

using namespace tonnix;

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Everything the sink's monitor delivers, with the arrival time of each fragment.
class MonitorTap {
public:
    ~MonitorTap()
    {
        if (!mainloop)
            return;
        pa_threaded_mainloop_lock(mainloop);
        if (stream) {
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        pa_threaded_mainloop_unlock(mainloop);
        pa_threaded_mainloop_stop(mainloop);
        pa_threaded_mainloop_free(mainloop);
    }

    bool start(const QString &sink)
    {
        samples.reserve(size_t(PulseOutput::SampleRate) * 60 * 15);
        mainloop = pa_threaded_mainloop_new();
        pa_threaded_mainloop_start(mainloop);
        pa_threaded_mainloop_lock(mainloop);
        context = pa_context_new(pa_threaded_mainloop_get_api(mainloop), "tonnix bench monitor");
        pa_context_set_state_callback(context, &MonitorTap::signal, mainloop);
        pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context))
               && pa_context_get_state(context) != PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(mainloop);
        bool ready = false;
        if (pa_context_get_state(context) == PA_CONTEXT_READY) {
            const pa_sample_spec format{PA_SAMPLE_S16NE, PulseOutput::SampleRate, 1};
            stream = pa_stream_new(context, "monitor", &format, nullptr);
            pa_stream_set_state_callback(
                stream, [](pa_stream *, void *m) { signal(nullptr, m); }, mainloop);
            pa_stream_set_read_callback(stream, &MonitorTap::read, this);
            // Small fragments for fine arrival times, and no latency of its own asked of the
            // server: the sink keeps the period that the game's stream (and the harness's
            // recorder) ask for.
            pa_buffer_attr buffer{};
            buffer.maxlength = uint32_t(-1);
            buffer.fragsize = uint32_t(pa_usec_to_bytes(1000, &format));
            const QByteArray monitor = (sink + QStringLiteral(".monitor")).toUtf8();
            pa_stream_connect_record(stream, monitor.constData(), &buffer, PA_STREAM_NOFLAGS);
            while (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))
                   && pa_stream_get_state(stream) != PA_STREAM_READY)
                pa_threaded_mainloop_wait(mainloop);
            ready = pa_stream_get_state(stream) == PA_STREAM_READY;
        }
        pa_threaded_mainloop_unlock(mainloop);
        return ready;
    }

    qint64 count() const
    {
        std::lock_guard lock(mutex);
        return qint64(samples.size());
    }

    // The first sample at or after `from` louder than `level`, within `span` samples, waiting
    // (in the event loop) until the monitor has delivered them.
    struct Onset {
        qint64 index;
        qint64 arrivalNs;
    };
    std::optional<Onset> onset(bench::Waiter &waiter, qint64 from, qint64 span, int level) const
    {
        const QDeadlineTimer deadline(5000);
        while (count() < from + span && !deadline.hasExpired())
            waiter.pause(0.02);
        std::lock_guard lock(mutex);
        const qint64 end = std::min<qint64>(from + span, qint64(samples.size()));
        for (qint64 i = std::max<qint64>(0, from); i < end; ++i) {
            if (std::abs(int(samples[size_t(i)])) > level) {
                const auto fragment =
                    std::lower_bound(arrivals.begin(), arrivals.end(), i + 1,
                                     [](const Arrival &a, qint64 v) { return a.end < v; });
                return Onset{i, fragment->ns};
            }
        }
        return std::nullopt;
    }

    // Whether the recording from `at` on holds exactly these samples.
    bool holds(qint64 at, const std::vector<qint16> &clip) const
    {
        std::lock_guard lock(mutex);
        if (at < 0 || at + qint64(clip.size()) > qint64(samples.size()))
            return false;
        return std::equal(clip.begin(), clip.end(), samples.begin() + at);
    }

private:
    struct Arrival {
        qint64 end; // one past the fragment's last sample
        qint64 ns;
    };

    static void signal(pa_context *, void *m)
    {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(m), 0);
    }

    static void read(pa_stream *stream, size_t, void *self)
    {
        auto *tap = static_cast<MonitorTap *>(self);
        const qint64 ns = nowNs();
        const void *data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0
               && bytes > 0) {
            {
                std::lock_guard lock(tap->mutex);
                const size_t n = bytes / 2;
                if (data)
                    tap->samples.insert(tap->samples.end(), static_cast<const qint16 *>(data),
                                        static_cast<const qint16 *>(data) + n);
                else
                    tap->samples.insert(tap->samples.end(), n, 0); // a hole: silence
                tap->arrivals.push_back({qint64(tap->samples.size()), ns});
            }
            pa_stream_drop(stream);
        }
    }

    pa_threaded_mainloop *mainloop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    mutable std::mutex mutex;
    std::vector<qint16> samples;
    std::vector<Arrival> arrivals;
};

// A board painted as the game paints its own: four antialiased quarters, the lit one brighter.
class Board : public QWidget, public PadSurface {
public:
    Board() { resize(420, 420); }

    void drawPadLit(Pad pad) override
    {
        lit = pad;
        repaint();
        litNs = nowNs();
    }
    void drawPadNormal(Pad) override
    {
        lit = Pad::None;
        repaint();
    }

    qint64 litNs = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::lightGray);
        static const QColor colours[] = {Qt::blue, Qt::red, Qt::green, Qt::yellow};
        for (int pad = 1; pad <= 4; ++pad) {
            const QColor colour = pad == padNumber(lit) ? colours[pad - 1].lighter(160)
                                                        : colours[pad - 1].darker(130);
            painter.setPen(colour);
            painter.setBrush(colour);
            painter.drawPie(rect().adjusted(10, 10, -10, -10), (pad - 1) * 90 * 16, 90 * 16);
        }
    }

private:
    Pad lit = Pad::None;
};

void printStats(const char *what, const std::vector<double> &values)
{
    const bench::Spread s = bench::spreadOf(values);
    std::printf("    %-34s min %6.1f / median %6.1f / max %6.1f ms  (%zu notes)\n", what, s.min,
                s.median, s.max, s.count);
}

// One flash and what became of its note.
struct Note {
    qint64 pressNs = 0; // 0 for a flash of the playback
    qint64 lightNs = 0;
    std::optional<MonitorTap::Onset> onset;
    bool whole = false;
};

struct Bench {
    bench::Waiter waiter;
    ClipPlayer player;
    Board board;
    SoundOption sound{Sound::On};
    PadFlash flash{board, player, sound};
    std::unique_ptr<MonitorTap> tapOwner = std::make_unique<MonitorTap>();
    MonitorTap &tap = *tapOwner;
    qint64 lastClipNs = 0;

    Note flashAndListen(Pad pad, bool press)
    {
        // The previous note has ended here: anything louder from now on is this one's.
        const qint64 from = tap.count();
        Note note;
        note.pressNs = press ? nowNs() : 0;
        bench::flashToItsEnd(flash, pad);
        lastClipNs = nowNs();
        note.lightNs = board.litNs;
        const std::vector<qint16> &clip = player.clips().clip(padClip(Pad(pad))).samples;
        note.onset = tap.onset(waiter, from, qint64(PulseOutput::SampleRate), 0);
        if (note.onset) {
            // The clip's own leading zeros, if any, are silence at the server too.
            const auto firstSound =
                std::find_if(clip.begin(), clip.end(), [](qint16 s) { return s != 0; });
            const std::vector<qint16> sounding(firstSound, clip.end());
            note.whole = tap.holds(note.onset->index, sounding);
        }
        return note;
    }
};

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

void report(const char *title, const std::vector<Note> &notes)
{
    std::vector<double> pressToServer, lightToNote, noteAfterLight;
    size_t whole = 0, heard = 0;
    for (const Note &n : notes) {
        if (!n.onset)
            continue;
        ++heard;
        whole += n.whole;
        if (n.pressNs)
            pressToServer.push_back(ms(n.onset->arrivalNs - n.pressNs));
        lightToNote.push_back(std::abs(ms(n.onset->arrivalNs - n.lightNs)));
        noteAfterLight.push_back(ms(n.onset->arrivalNs - n.lightNs));
    }
    std::printf("  %s\n", title);
    if (!pressToServer.empty())
        printStats("press -> first sample at server:", pressToServer);
    printStats("light <-> note, apart by:", lightToNote);
    printStats("note after light (signed):", noteAfterLight);
    std::printf("    notes heard %zu of %zu, whole %zu of %zu\n", heard, notes.size(), whole,
                heard);
}

double cpuSecondsOf(const QString &statPath)
{
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Fields 14 and 15 (utime, stime) after the command name in parentheses.
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Per cent of one core used by this program and by the sound server over `seconds` of waiting.
void cpuDuring(const char *what, bench::Waiter &waiter, double seconds)
{
    const QString self = QStringLiteral("/proc/self/stat");
    const QString server =
        QStringLiteral("/proc/%1/stat").arg(qEnvironmentVariable("TONNIX_PULSE_PID"));
    const double self0 = cpuSecondsOf(self), server0 = cpuSecondsOf(server);
    const qint64 start = nowNs();
    waiter.pause(seconds);
    const double wall = double(nowNs() - start) / 1e9;
    std::printf("  %-44s game %5.2f %%, sound server %5.2f %%\n", what,
                100.0 * (cpuSecondsOf(self) - self0) / wall,
                100.0 * (cpuSecondsOf(server) - server0) / wall);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::printf("# A note and its light (Qt %s, platform %s)\n\n", qVersion(),
                qPrintable(QGuiApplication::platformName()));
    {
        // What the game's start costs for its sound, and when its first note could play.
        QElapsedTimer making;
        making.start();
        ClipPlayer player;
        const double madeMs = double(making.nsecsElapsed()) / 1e6;
        while (player.outputOpening() && making.elapsed() < 5000)
            bench::Waiter().pause(0.001);
        std::printf("A player made in %.2f ms, its output ready %.1f ms after the start\n\n",
                    madeMs, double(making.nsecsElapsed()) / 1e6);
    }
    Bench bench;
    while (bench.player.outputOpening())
        bench.waiter.pause(0.01);
    if (!bench.player.outputAvailable() || !bench.tap.start(bench.player.outputSink())) {
        std::printf("not measured: no sound server; run through bench/run_bench.sh\n");
        return 1;
    }
    bench.board.show();
    std::printf(
        "Method: the sink's monitor read in 1 ms fragments; a sample reaches the server when\n"
        "its fragment arrives (an upper bound, by about one server period). Press: just\n"
        "before the flash starts; light: once the lit board is painted. Whole: the recorded\n"
        "note equals the clip sample for sample.\n\n");

    std::mt19937 chance(20240611);
    const auto randomPad = [&] { return Pad(std::uniform_int_distribution<int>(1, 4)(chance)); };
    const auto humanGap = [&] {
        return std::uniform_real_distribution<double>(0.15, 0.45)(chance);
    };

    std::printf("## Presses\n");
    {
        std::vector<Note> notes;
        bench.flashAndListen(Pad(1), true); // wakes the stream
        for (int i = 0; i < 24; ++i) {
            bench.waiter.pause(humanGap());
            notes.push_back(bench.flashAndListen(randomPad(), true));
        }
        report("while the stream runs (a press every 0.15-0.45 s):", notes);
    }
    // Quiet spells of at least 5 s, the stream corked, ended alternately by a press and by the
    // first pad of a playback.
    std::vector<Note> pressesAfterQuiet, playbackAfterQuiet;
    for (int i = 0; i < 40; ++i) {
        while (!bench.player.outputResting() || nowNs() - bench.lastClipNs < 5'000'000'000)
            bench.waiter.pause(0.1);
        bench.waiter.pause(std::uniform_real_distribution<double>(0.0, 0.05)(chance));
        const bool press = i % 2 == 0;
        (press ? pressesAfterQuiet : playbackAfterQuiet)
            .push_back(bench.flashAndListen(randomPad(), press));
    }
    report("after at least 5 s of quiet (stream corked):", pressesAfterQuiet);

    std::printf("\n## Playback (pads 0.25 s apart)\n");
    {
        std::vector<Note> notes;
        for (int i = 0; i < 24; ++i) {
            notes.push_back(bench.flashAndListen(randomPad(), false));
            bench.waiter.pause(0.25);
        }
        report("a sequence of 24:", notes);
    }
    report("the first pad after at least 5 s of quiet (stream corked):", playbackAfterQuiet);

    std::printf("\n## A played game: rounds 1 to 8, playback then the player's presses\n");
    {
        std::vector<Note> playback, presses;
        std::vector<Pad> sequence;
        for (int round = 1; round <= 8; ++round) {
            sequence.push_back(randomPad());
            for (Pad pad : sequence) {
                playback.push_back(bench.flashAndListen(pad, false));
                bench.waiter.pause(0.25);
            }
            for (Pad pad : sequence) {
                bench.waiter.pause(humanGap());
                presses.push_back(bench.flashAndListen(pad, true));
            }
            bench.waiter.pause(0.5);
        }
        report("playback:", playback);
        report("presses:", presses);
    }

    std::printf("\n## CPU while waiting (per cent of one core; the harness's recorder keeps the\n"
                "## null sink running, so the server's share is not its idle figure)\n");
    bench.board.hide();
    bench.tapOwner.reset();
    bench.waiter.pause(bench.player.playClip(padClip(Pad(1)), ClipMode::Synchronous).count()
                       / 1000.0);
    cpuDuring("stream awake, between notes (2 s):", bench.waiter, 2.0);
    while (!bench.player.outputResting())
        bench.waiter.pause(0.1);
    cpuDuring("stream corked, no game running (10 s):", bench.waiter, 10.0);
    return 0;
}
