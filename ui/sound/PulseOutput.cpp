#include "ui/sound/PulseOutput.h"

#include <pulse/context.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tonnix {

namespace {

using namespace std::chrono;

class Locked {
public:
    explicit Locked(pa_threaded_mainloop *mainloop)
        : mainloop(mainloop)
    {
        pa_threaded_mainloop_lock(mainloop);
    }
    ~Locked() { pa_threaded_mainloop_unlock(mainloop); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    pa_threaded_mainloop *mainloop;
};

struct ProplistFree {
    void operator()(pa_proplist *p) const { pa_proplist_free(p); }
};
using Proplist = std::unique_ptr<pa_proplist, ProplistFree>;

// State changes, write requests and the waits' alarm all wake whoever waits in waitLocked().
void wakeWaiter(void *mainloop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(mainloop), 0);
}

void dropOperation(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

constexpr pa_sample_spec streamSpec{PA_SAMPLE_S16NE, PulseOutput::SampleRate, 1};

// The shortest request and graph period we ask PipeWire for, as frames/rate.
constexpr const char *MinimumPeriod = "128/48000";

size_t bytesFor(microseconds length)
{
    return pa_usec_to_bytes(pa_usec_t(length.count()), &streamSpec);
}

// Writes `bytes` of silence, the first of it at `seek`, the rest after it. It goes in the
// largest blocks libpulse offers: the server hands every block back once played, and each
// hand-back wakes the sound thread.
bool writeSilence(pa_stream *stream, size_t bytes, pa_seek_mode_t seek)
{
    for (bool first = true; bytes > 0; first = false) {
        void *block = nullptr;
        size_t n = bytes;
        if (pa_stream_begin_write(stream, &block, &n) < 0 || !block)
            return false;
        n = std::min(n, bytes);
        std::memset(block, 0, n);
        if (pa_stream_write(stream, block, n, nullptr, 0, first ? seek : PA_SEEK_RELATIVE) < 0) {
            pa_stream_cancel_write(stream);
            return false;
        }
        bytes -= n;
    }
    return true;
}

} // namespace

PulseOutput::PulseOutput(StreamIdentity identity)
    : identity(std::move(identity))
{
    mainloop = pa_threaded_mainloop_new();
    if (!mainloop)
        return;
    pa_threaded_mainloop_set_name(mainloop, "tonnix-sound");
    if (pa_threaded_mainloop_start(mainloop) < 0) {
        pa_threaded_mainloop_free(mainloop);
        mainloop = nullptr;
    }
}

PulseOutput::~PulseOutput()
{
    if (!mainloop)
        return;
    {
        Locked lock(mainloop);
        closeLocked();
    }
    pa_threaded_mainloop_stop(mainloop);
    pa_threaded_mainloop_free(mainloop);
}

bool PulseOutput::open(milliseconds wait)
{
    if (!mainloop)
        return false;
    const auto deadline = steady_clock::now() + wait;
    const auto left = [&] {
        return std::max(0ms, duration_cast<milliseconds>(deadline - steady_clock::now()));
    };

    Locked lock(mainloop);
    if (streamReadyLocked())
        return true;

    if (!context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        closeLocked();
        Proplist properties(pa_proplist_new());
        pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_NAME,
                         identity.applicationName.c_str());
        pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ID, identity.applicationId.c_str());
        pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ICON_NAME,
                         identity.applicationId.c_str());
        // PipeWire's PulseAudio server holds every stream to a request and a graph period of
        // at least 256 frames at 48 kHz (5.3 ms), and a note written just after a period starts
        // waits for the next one and one more. It lets a client lower that floor for its own
        // streams: half of it makes our target length hold there too. PulseAudio ignores both.
        pa_proplist_sets(properties.get(), "pulse.min.req", MinimumPeriod);
        pa_proplist_sets(properties.get(), "pulse.min.quantum", MinimumPeriod);
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop),
                                               identity.applicationName.c_str(), properties.get());
        if (!context)
            return false;
        pa_context_set_state_callback(
            context, [](pa_context *, void *m) { wakeWaiter(m); }, mainloop);
        // Never start a sound server of our own: the desktop runs one or there is no sound.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            closeLocked();
            return false;
        }
    }
    // A server that does not answer in time may still do so later: the connection is kept
    // and the next open() waits for it again.
    const auto contextSettled = [this] {
        const pa_context_state_t state = pa_context_get_state(context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    };
    if (!waitLocked(left(), contextSettled))
        return false;
    if (pa_context_get_state(context) != PA_CONTEXT_READY) {
        closeLocked();
        return false;
    }

    if (!stream || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        if (!makeStreamLocked())
            return false;
    }
    const auto streamSettled = [this] {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    };
    waitLocked(left(), streamSettled);
    if (!streamReadyLocked())
        return false;
    // A new stream is run once, in silence, so that the server knows its period before the
    // first clip, which can then start at once as on any stream that rested. Where the wait
    // left is too short for that, the first clip does it.
    if (!settled && left() >= WakeWait + SettleTime && wakeLocked(Wake::UntilStreaming))
        restLocked();
    return streamReadyLocked();
}

bool PulseOutput::makeStreamLocked()
{
    dropStreamLocked();
    Proplist properties(pa_proplist_new());
    pa_proplist_sets(properties.get(), PA_PROP_MEDIA_NAME, identity.streamName.c_str());
    pa_proplist_sets(properties.get(), PA_PROP_MEDIA_ROLE, "game");
    pa_proplist_sets(properties.get(), PA_PROP_MEDIA_ICON_NAME, identity.applicationId.c_str());
    stream = pa_stream_new_with_proplist(context, identity.streamName.c_str(), &streamSpec, nullptr,
                                         properties.get());
    if (!stream)
        return false;
    pa_stream_set_state_callback(
        stream, [](pa_stream *, void *m) { wakeWaiter(m); }, mainloop);
    pa_stream_set_write_callback(stream, &PulseOutput::onWriteRequest, this);

    pa_buffer_attr buffer;
    buffer.maxlength = uint32_t(-1);
    // With ADJUST_LATENCY both servers run the stream at a period of half of what the target
    // length leaves over two requests, so a sample written now is mixed within a period. The
    // request size is ours to choose: left to the server it is a period, and the server then
    // asks for more every period, however much silence is queued, waking this program as
    // often (PulseAudio counts its requests apart from what it is sent beyond them).
    buffer.minreq = uint32_t(bytesFor(RequestEvery));
    buffer.tlength = uint32_t(bytesFor(2 * RequestEvery + 2 * Period));
    // No pre-buffering: a clip starts with its first write, and the stream is started and
    // stopped by corking.
    buffer.prebuf = 0;
    buffer.fragsize = uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    corked = true;
    settled = false;
    if (pa_stream_connect_playback(stream, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        dropStreamLocked();
        return false;
    }
    return true;
}

void PulseOutput::dropStreamLocked()
{
    if (!stream)
        return;
    // No callback may reach this object once it is gone: the sound thread runs them.
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    cancelUncorkLocked();
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
}

void PulseOutput::closeLocked()
{
    dropStreamLocked();
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
}

template <typename Done>
bool PulseOutput::waitLocked(milliseconds wait, Done done)
{
    if (done())
        return true;
    if (wait <= 0ms)
        return false;
    const pa_usec_t until = pa_rtclock_now() + pa_usec_t(wait.count()) * PA_USEC_PER_MSEC;
    pa_time_event *alarm = pa_context_rttime_new(
        context, until,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *m) { wakeWaiter(m); },
        mainloop);
    while (!done() && pa_rtclock_now() < until)
        pa_threaded_mainloop_wait(mainloop);
    if (alarm)
        pa_threaded_mainloop_get_api(mainloop)->time_free(alarm);
    return done();
}

bool PulseOutput::streamReadyLocked() const
{
    return context && stream && pa_context_get_state(context) == PA_CONTEXT_READY
           && pa_stream_get_state(stream) == PA_STREAM_READY;
}

bool PulseOutput::isOpen() const
{
    if (!mainloop)
        return false;
    Locked lock(mainloop);
    return streamReadyLocked();
}

bool PulseOutput::isResting() const
{
    if (!mainloop)
        return false;
    Locked lock(mainloop);
    return streamReadyLocked() && corked;
}

bool PulseOutput::play(std::span<const qint16> samples, milliseconds silenceAfter)
{
    if (!mainloop || samples.empty())
        return false;
    Locked lock(mainloop);
    if (!streamReadyLocked())
        return false;
    // A clip that must sound now does not wait for a corked stream to stream again: it follows
    // a short silence that takes the rewind of the uncork (see leadInLocked). That is as long as
    // one of our periods, so a stream the server has not yet run at our period waits instead.
    const bool startsStream = corked && settled;
    if (corked && !settled && !wakeLocked(Wake::UntilStreaming))
        return false;
    if (startsStream && !leadInLocked(Wake::Now))
        return false;
    // The clip goes where the server reads next (or after that silence), over the silence or
    // the end of the previous clip queued there. The silence after it covers whatever is left
    // of the previous clip and keeps the queue from running dry until the stream rests. No
    // flush, for the same reason: between a flush and the write the queue would be empty.
    const pa_seek_mode_t seek = startsStream ? PA_SEEK_RELATIVE : PA_SEEK_RELATIVE_ON_READ;
    if (pa_stream_write(stream, samples.data(), samples.size_bytes(), nullptr, 0, seek) != 0)
        return false;
    // A stream this clip wakes starts only now, with the whole clip queued behind its lead-in:
    // however late this thread gets the processor back between the writes, the queue cannot
    // run dry under the clip's start.
    if (startsStream && !uncorkLocked(Wake::Now))
        return false;
    return writeSilence(stream, bytesFor(silenceAfter), PA_SEEK_RELATIVE);
}

bool PulseOutput::wakeLocked(Wake how)
{
    return leadInLocked(how) && uncorkLocked(how);
}

bool PulseOutput::leadInLocked(Wake how)
{
    // Uncorking makes the server rewind into what it has already mixed, so that the stream is
    // heard at once; it does so at its next period, by up to one period. Whatever we queue
    // first is what that rewind covers, and it is lost at the sink's monitor (the card itself
    // plays it), so it must be silence: for a clip that must sound now, a lead-in of one of our
    // periods; otherwise the wake waits until the server has taken the uncork and done its
    // rewind, and the next clip starts as on a running stream.
    dropOperation(pa_stream_flush(stream, nullptr, nullptr));
    const microseconds silence = how == Wake::Now ? WakeLeadIn : SettleLeadIn;
    return writeSilence(stream, bytesFor(silence), PA_SEEK_RELATIVE);
}

bool PulseOutput::uncorkLocked(Wake how)
{
    uncorkAcknowledged = false;
    pa_operation *uncork = pa_stream_cork(
        stream, 0,
        [](pa_stream *, int, void *self) {
            auto *output = static_cast<PulseOutput *>(self);
            output->uncorkAcknowledged = true;
            wakeWaiter(output->mainloop);
        },
        this);
    if (!uncork)
        return false;
    cancelUncorkLocked();
    uncorking = uncork;
    corked = false;
    // The server rewinds at once when it takes the uncork; the wait after that is a bound, as
    // no event tells of the rewind.
    if (how == Wake::UntilStreaming
        && waitLocked(WakeWait, [this] { return uncorkAcknowledged || !streamReadyLocked(); }))
        waitLocked(SettleTime, [this] { return !streamReadyLocked(); });
    settled = true;
    return streamReadyLocked();
}

void PulseOutput::onWriteRequest(pa_stream *stream, size_t bytes, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    // Should the silence after a clip ever run out before the stream rests, the queue is kept
    // full: a queue that has run dry makes the server rewind to fit the next clip in.
    writeSilence(stream, bytes, PA_SEEK_RELATIVE);
    wakeWaiter(output->mainloop);
}

void PulseOutput::cancelUncorkLocked()
{
    if (!uncorking)
        return;
    pa_operation_cancel(uncorking);
    pa_operation_unref(uncorking);
    uncorking = nullptr;
}

void PulseOutput::rest()
{
    if (!mainloop)
        return;
    Locked lock(mainloop);
    restLocked();
}

void PulseOutput::restLocked()
{
    if (!streamReadyLocked() || corked)
        return;
    dropOperation(pa_stream_cork(stream, 1, nullptr, nullptr));
    dropOperation(pa_stream_flush(stream, nullptr, nullptr));
    corked = true;
    uncorkAcknowledged = false;
}

std::string PulseOutput::sinkName() const
{
    if (!mainloop)
        return {};
    Locked lock(mainloop);
    if (!streamReadyLocked())
        return {};
    const char *name = pa_stream_get_device_name(stream);
    return name ? name : std::string();
}

} // namespace tonnix
