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

PulseOutput::PulseOutput(StreamIdentity identity, std::function<void()> changed)
    : identity(std::move(identity))
    , changed(std::move(changed))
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

bool PulseOutput::open()
{
    if (!mainloop)
        return false;
    Locked lock(mainloop);
    if (context && PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        // A server that has not answered yet may still do so: the connection is left to it.
        if (pa_context_get_state(context) != PA_CONTEXT_READY
            || (stream && PA_STREAM_IS_GOOD(pa_stream_get_state(stream))))
            return true;
        return makeStreamLocked();
    }

    closeLocked();
    Proplist properties(pa_proplist_new());
    pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_NAME, identity.applicationName.c_str());
    pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ID, identity.applicationId.c_str());
    pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ICON_NAME,
                     identity.applicationId.c_str());
    // PipeWire's PulseAudio server holds every stream to a request and a graph period of at
    // least 256 frames at 48 kHz (5.3 ms), and a note written just after a period starts waits
    // for the next one and one more. It lets a client lower that floor for its own streams:
    // half of it makes our target length hold there too. PulseAudio ignores both.
    pa_proplist_sets(properties.get(), "pulse.min.req", MinimumPeriod);
    pa_proplist_sets(properties.get(), "pulse.min.quantum", MinimumPeriod);
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop),
                                           identity.applicationName.c_str(), properties.get());
    if (!context)
        return false;
    pa_context_set_state_callback(context, &PulseOutput::onContextState, this);
    // Never start a sound server of our own: the desktop runs one or there is no sound.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        closeLocked();
        return false;
    }
    return true;
}

void PulseOutput::onContextState(pa_context *context, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (!output->makeStreamLocked())
            output->changed();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: output->changed(); break;
    default: break;
    }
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
    pa_stream_set_state_callback(stream, &PulseOutput::onStreamState, this);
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

void PulseOutput::onStreamState(pa_stream *stream, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY: output->settleLocked(); break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: output->changed(); break;
    default: break;
    }
}

void PulseOutput::settleLocked()
{
    // A new stream is run once, in silence, so that the server knows its period before the
    // first clip, which can then start at once as on any stream that rested. The server rewinds
    // when it takes the uncork; no event tells when that rewind is done, so the stream runs on
    // for SettleTime after the server has answered, and is corked again. Where any of that
    // fails, the stream is ready all the same: its first clip only risks its start at the
    // sink's monitor.
    pa_operation *uncork = nullptr;
    if (leadInLocked(SettleLeadIn)) {
        uncork = pa_stream_cork(
            stream, 0,
            [](pa_stream *, int, void *self) {
                auto *output = static_cast<PulseOutput *>(self);
                const pa_usec_t at = pa_rtclock_now() + pa_usec_t(microseconds(SettleTime).count());
                output->settling = pa_context_rttime_new(
                    output->context, at,
                    [](pa_mainloop_api *api, pa_time_event *alarm, const timeval *, void *self) {
                        auto *output = static_cast<PulseOutput *>(self);
                        api->time_free(alarm);
                        output->settling = nullptr;
                        output->settledLocked();
                    },
                    output);
                if (!output->settling)
                    output->settledLocked();
            },
            this);
    }
    if (!uncork) {
        settledLocked();
        return;
    }
    cancelUncorkLocked();
    uncorking = uncork;
    corked = false;
}

void PulseOutput::settledLocked()
{
    restLocked();
    settled = true;
    changed();
}

void PulseOutput::dropStreamLocked()
{
    if (!stream)
        return;
    // No callback may reach this object once it is gone: the sound thread runs them.
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    cancelUncorkLocked();
    cancelSettleLocked();
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
    settled = false;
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

bool PulseOutput::streamReadyLocked() const
{
    return context && stream && pa_context_get_state(context) == PA_CONTEXT_READY
           && pa_stream_get_state(stream) == PA_STREAM_READY;
}

bool PulseOutput::openLocked() const
{
    return streamReadyLocked() && settled;
}

bool PulseOutput::isOpen() const
{
    if (!mainloop)
        return false;
    Locked lock(mainloop);
    return openLocked();
}

bool PulseOutput::isOpening() const
{
    if (!mainloop)
        return false;
    Locked lock(mainloop);
    if (!context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        return false;
    if (pa_context_get_state(context) != PA_CONTEXT_READY)
        return true;
    return stream && PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && !openLocked();
}

bool PulseOutput::isResting() const
{
    if (!mainloop)
        return false;
    Locked lock(mainloop);
    return openLocked() && corked;
}

bool PulseOutput::play(std::span<const qint16> samples, milliseconds silenceAfter)
{
    if (!mainloop || samples.empty())
        return false;
    Locked lock(mainloop);
    if (!openLocked())
        return false;
    // A clip that must sound now does not wait for a corked stream to stream again: it follows
    // a short silence that takes the rewind of the uncork (see leadInLocked).
    const bool startsStream = corked;
    if (startsStream && !leadInLocked(WakeLeadIn))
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
    if (startsStream && !uncorkLocked())
        return false;
    return writeSilence(stream, bytesFor(silenceAfter), PA_SEEK_RELATIVE);
}

bool PulseOutput::wake(milliseconds silence)
{
    if (!mainloop)
        return false;
    Locked lock(mainloop);
    if (!openLocked() || !corked)
        return false;
    // The uncork's rewind falls on the silence, as ahead of a clip that starts the stream; a
    // clip then goes where the server reads next, as on any running stream.
    return leadInLocked(silence) && uncorkLocked();
}

bool PulseOutput::leadInLocked(microseconds silence)
{
    // Uncorking makes the server rewind into what it has already mixed, so that the stream is
    // heard at once; it does so at its next period, by up to one period. Whatever we queue
    // first is what that rewind covers, and it is lost at the sink's monitor (the card itself
    // plays it), so it must be silence.
    dropOperation(pa_stream_flush(stream, nullptr, nullptr));
    return writeSilence(stream, bytesFor(silence), PA_SEEK_RELATIVE);
}

bool PulseOutput::uncorkLocked()
{
    pa_operation *uncork = pa_stream_cork(stream, 0, nullptr, nullptr);
    if (!uncork)
        return false;
    dropOperation(uncork);
    corked = false;
    return true;
}

void PulseOutput::onWriteRequest(pa_stream *stream, size_t bytes, void *)
{
    // Should the silence after a clip ever run out before the stream rests, the queue is kept
    // full: a queue that has run dry makes the server rewind to fit the next clip in.
    writeSilence(stream, bytes, PA_SEEK_RELATIVE);
}

void PulseOutput::cancelUncorkLocked()
{
    if (!uncorking)
        return;
    pa_operation_cancel(uncorking);
    pa_operation_unref(uncorking);
    uncorking = nullptr;
}

void PulseOutput::cancelSettleLocked()
{
    if (!settling)
        return;
    pa_threaded_mainloop_get_api(mainloop)->time_free(settling);
    settling = nullptr;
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
