#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <span>
#include <string>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace tonnix {

// How the game's stream is named in the desktop's volume mixer.
struct StreamIdentity {
    std::string applicationName; // shown as the program's name
    std::string applicationId;   // the desktop id; also the icon's name
    std::string streamName;      // what the stream carries
};

// One playback stream on the PulseAudio server, or on PipeWire's PulseAudio server, 22050 Hz
// mono 16-bit, driven by libpulse's own thread. It is built for a note that must be heard with
// the light that goes with it:
// - the stream asks the server to run at a period of about 2.5 ms while it plays;
// - a clip goes to the server whole, written at the point the server reads next and replacing
//   whatever was queued, so it starts within one period, and no part of it depends on how soon
//   this program gets the processor again;
// - seconds of silence follow every clip, so the server need not ask this program for more
//   while a game runs: it asks once a second, not once a period;
// - while the game is quiet, the stream is corked, so that neither the server nor this program
//   does any work for it.
// A clip must also reach the server whole, as whoever reads the sink's monitor hears it (a
// recorder, a visualiser, our tests). PulseAudio loses the start of a clip for them when it
// rewinds into what it has already mixed: when a stream is uncorked, and when data arrives
// for a stream whose queue has run dry. So the queue never runs dry while the stream is awake,
// and what an uncork rewinds over is silence.
// Calls come from one thread (the window's) and none of them waits on the server: the connection
// and the stream come up through libpulse's callbacks on its own thread, which tells the owner
// through `changed`.
class PulseOutput {
public:
    static constexpr int SampleRate = 22050;
    // The server's period for us while the stream plays: the latency of a note.
    static constexpr std::chrono::microseconds Period{2500};
    // How much the server reads before it asks for more. Every clip is followed by seconds of
    // silence, so a request is only ever answered with more of it; a long one keeps the sound
    // thread asleep during a game.
    static constexpr std::chrono::milliseconds RequestEvery{1000};
    // Silence ahead of a clip that uncorks the stream itself: the rewind that uncorking brings,
    // at most one period.
    static constexpr std::chrono::microseconds WakeLeadIn{3000};
    // A new stream is run once in silence before it is ready for clips, so that the server
    // knows its period when the first clip comes: this much silence ahead of the uncork, and
    // the stream is corked again SettleTime after the server has taken the uncork.
    static constexpr std::chrono::microseconds SettleLeadIn{10000};
    static constexpr std::chrono::milliseconds SettleTime{6};

    // `changed` is called on libpulse's thread whenever the output has become ready for clips,
    // or has stopped being ready or being on its way; it must return at once and must not
    // call back into the output.
    PulseOutput(StreamIdentity identity, std::function<void()> changed);
    ~PulseOutput();
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    // Starts connecting to the server, or making the stream again when the connection stands
    // but the stream was lost, and returns at once; `changed` tells when that is done. Returns
    // false when not even a start was possible.
    bool open();
    // Whether a stream is ready for clips.
    bool isOpen() const;
    // Whether a connection or a stream is on its way: open() has started it and it has neither
    // become ready nor failed.
    bool isOpening() const;
    // Whether the stream is corked because nothing has played for a while.
    bool isResting() const;

    // Plays the samples from the next one the server reads, cutting off whatever was still
    // queued, and then `silenceAfter` of silence: the stream should rest before that runs out.
    // Returns false (and plays nothing) when no stream is ready.
    bool play(std::span<const qint16> samples, std::chrono::milliseconds silenceAfter);
    // Starts a resting stream, playing `silence`, so that the next clip finds it running; the
    // stream should rest before that runs out. Returns false when no stream was resting.
    bool wake(std::chrono::milliseconds silence);
    // Drops whatever is queued and corks the stream until the next play() or wake().
    void rest();

    // The server's name of the sink the stream plays on; empty without a stream.
    std::string sinkName() const;

private:
    bool makeStreamLocked();
    void dropStreamLocked();
    void closeLocked();
    bool streamReadyLocked() const;
    bool openLocked() const;
    // A wake is its lead-in of silence, queued first, and the uncork.
    bool leadInLocked(std::chrono::microseconds silence);
    bool uncorkLocked();
    void settleLocked();
    void settledLocked();
    void cancelUncorkLocked();
    void cancelSettleLocked();
    void restLocked();
    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onWriteRequest(pa_stream *stream, size_t bytes, void *self);

    StreamIdentity identity;
    std::function<void()> changed;
    pa_threaded_mainloop *mainloop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    bool corked = true;
    // Whether the server has run this stream at its own period yet; the stream is ready for
    // clips only then.
    bool settled = false;
    pa_operation *uncorking = nullptr;
    pa_time_event *settling = nullptr;
};

} // namespace tonnix
