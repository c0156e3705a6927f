#!/usr/bin/env python3
"""A note and its light, seen and heard from outside the real program, as a player meets them.

Run it through bench/run_outside_latency.sh, which starts a private X server (Xvfb) and a private
sound server with one null sink (PulseAudio, or PipeWire's with --pipewire), and removes both
afterwards. On PipeWire at 48 kHz the samples are resampled on their way, so no note is whole
sample for sample there; its pitch is all that can be heard. There the monitor is recorded at the
graph's rate, so that the recorder's own resampling back to the clips' rate (about 1.5 ms of
filter delay) does not count as the program's.

Method. The real program runs with its sound on and a settings file of its own in a temporary
folder. This script plays whole games on it as a player would: it clicks New Game after a quiet
spell, watches the playback on the screen, repeats each sequence with clicks on the pads (the
pointer then rests where it pressed), and lets the last round run out of time. Clicks go to the
X server through the XTest extension, sent from this process, so that the press time is taken
just before the click leaves (starting an xdotool for each click would add its own start-up to
every figure). The light is the first poll at which the pad's pixel on the screen shows the lit
colour. The sound server's null sink monitor is read by `parec --latency-msec=5` (on PipeWire by
its own `pw-record`, which gets each graph cycle's chunk as the cycle ends; TONNIX_RECORDER=pulse
reads it through PipeWire's PulseAudio server instead) in a thread that
stamps every chunk on arrival with time.monotonic(); a note reaches the server at the arrival of
the first chunk that holds one of its non-silent samples. The null sink passes samples through
unchanged, so a note is whole when the recorded samples from its first non-silent one on equal the
clip's own (read from assets/clips) sample for sample.

Accuracy: a light is seen within one poll of the screen (polls 1 to 2 ms apart here); a note is
stamped late by the monitor's delivery, at most one chunk (2.5 ms apart here, 5 ms asked for) plus
the reader's wake-up. The figures are therefore good to about +-3 ms. The poll and chunk spacings
are printed with the figures, with how late each note's chunk came against the monitor's best in
the seconds around it, and every pause over 50 ms in either: a busy machine shows there, and the
notes near such a pause are marked.

Within a game a press always meets a running output: a press is due at most 2.5 s after the last
note, and the output rests only 3 s after a note has ended. The press that meets a resting output
is New Game's, after a quiet spell; its note is the playback's first, and it is given apart.

    run_outside_latency.sh [BUILD_DIR] [--games N] [--rounds N] [--quiet SECONDS] [--seed N]
                           [--start click|key] [--events]

New Game is clicked a moment after the pointer has reached it, as a player's hand does (the
program readies its sound output when the pointer reaches New Game), or with --start key pressed
as F2 with the pointer left where it was, which the program cannot see coming.
"""

import argparse
import bisect
import ctypes
import ctypes.util
import os
import random
import signal
import statistics
import subprocess
import sys
import threading
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import xdriver as x  # noqa: E402

RATE = 22050
# The rate the monitor is recorded at: the sink's own, so that the recorder adds no resampling
# (and no resampler's delay) of its own to what it measures. Only at the clips' rate can a note
# be compared with its clip sample for sample.
RECORD_RATE = int(os.environ.get("TONNIX_RECORD_RATE", RATE))
PIPEWIRE = os.environ.get("TONNIX_SOUND_SERVER") == "pipewire"
# Zeros this long end a note: a clip crosses zero now and then, a pause between notes is longer.
NOTE_GAP_SAMPLES = RECORD_RATE * 30 // 1000
END_FORM = (257, 65)
# A table of maxima: no score of a bench game makes it, so a game ends with the plain end window.
SETTINGS = ("[Options]\r\nSound= 10\r\nAniBorders= 0\r\n[HighScores]\r\n"
            + "".join("Name%d=Bench\r\nScore%d= 100\r\n" % (i, i) for i in range(10)))
# The playback's pause before the player's turn is 0.25 s; a press before it is not counted.
TURN_STARTS_AFTER = 0.35
TARGET_PRESS_MEDIAN, TARGET_PRESS_MAX = 12.0, 20.0
# A pause this long in the screen polls or the monitor's chunks is the machine, not the game: the
# figures of notes near one are shown but marked.
STALL = 0.05
NEAR_STALL = 1.0
TARGET_LIGHT_MEDIAN, TARGET_LIGHT_MAX = 5.0, 10.0
# The program's wake-ups while nobody plays are counted over the last this many seconds of the
# quiet spell before New Game, when the output has long rested.
IDLE_COUNT = 1.5
# The program's ClipPlayer::RestAfterMs: the output rests this long after it was last readied.
OUTPUT_RESTS_AFTER = 3.0

_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
XK_F2 = 0xFFBF


class Note:
    """A run of non-silent samples at the server, with the arrival time of its first one."""

    def __init__(self, start, arrival):
        self.start = start
        self.end = start
        self.arrival = arrival


class Monitor:
    """The sink's monitor, read in small chunks by a thread that stamps each chunk on arrival."""

    def __init__(self, source):
        env = dict(os.environ)
        recorder = os.environ.get("TONNIX_RECORDER", "native" if PIPEWIRE else "pulse")
        if recorder == "native":
            # PipeWire's own client, on the graph itself: a chunk arrives as the cycle that mixed
            # it ends, with no hand-over through PipeWire's PulseAudio server (which measured
            # the same within a run's spread). Its latency is the graph's resting period, so that
            # it does not set the period. Its standard output is unbuffered: stdio would hold
            # back 4 KiB (43 ms) at a time.
            sink = source[:-len(".monitor")] if source.endswith(".monitor") else source
            if sink.startswith("@"):
                sink = subprocess.run(["pactl", "get-default-sink"], capture_output=True,
                                      text=True, check=True).stdout.strip()
            command = ["stdbuf", "-o0", "pw-record", "--target", sink,
                       "-P", "{ stream.capture.sink = true }", "--rate", str(RECORD_RATE),
                       "--channels", "1", "--format", "s16", "--latency", "256", "-"]
        else:
            fragment_ms = 5
            if PIPEWIRE:
                # PipeWire's server sends a recorder no less than 256 frames at 48 kHz (5.3 ms)
                # at a time unless it asks for less; this asks for short fragments, which come
                # once a period of the graph, without setting the period itself
                # (pulse.min.quantum).
                env["PULSE_PROP"] = "pulse.min.frag=128/48000"
                fragment_ms = 2
            command = ["parec", "--device=" + source, "--format=s16le", "--rate=%d" % RECORD_RATE,
                       "--channels=1", "--raw", "--latency-msec=%d" % fragment_ms]
        self.recorder = recorder
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        bufsize=0, env=env)
        self.lock = threading.Lock()
        self.samples = bytearray()
        self.notes = []
        self.arrivals = []
        self.chunk_ends = []  # the sample index just past each chunk
        self.last_loud_arrival = None
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        fd = self.process.stdout.fileno()
        odd = b""
        while True:
            data = os.read(fd, 65536)
            now = time.monotonic()
            if not data:
                return
            data = odd + data
            usable = len(data) & ~1
            odd = data[usable:]
            self._take(data[:usable], now)

    def _take(self, chunk, now):
        with self.lock:
            base = len(self.samples) // 2
            self.samples += chunk
            self.arrivals.append(now)
            self.chunk_ends.append(base + len(chunk) // 2)
            if not chunk.strip(b"\0"):
                return
            view = memoryview(chunk).cast("h")
            for i, value in enumerate(view):
                if value == 0:
                    continue
                index = base + i
                if self.notes and index - self.notes[-1].end <= NOTE_GAP_SAMPLES:
                    self.notes[-1].end = index
                else:
                    self.notes.append(Note(index, now))
                self.last_loud_arrival = now

    def wait_running(self, timeout=5):
        x.wait_for(lambda: self.arrivals, timeout, what="the monitor's first chunk")

    def quiet_for(self):
        with self.lock:
            last = self.last_loud_arrival
        return float("inf") if last is None else time.monotonic() - last

    def recorded(self, start, count):
        with self.lock:
            return bytes(self.samples[2 * start:2 * (start + count)])

    def delivery_delay(self, note, window=3.0):
        """How much later the chunk that brought `note` arrived than the monitor's best delivery
        in the seconds around it. The null sink keeps to the clock, so arrival minus sample time
        varies only by the sink's period; what exceeds that was spent on the way to this script
        (a busy machine), not in the game."""
        with self.lock:
            arrivals, ends = self.arrivals, self.chunk_ends
            i = bisect.bisect_right(ends, note.start)
            if i >= len(ends):
                return None
            lo = bisect.bisect_left(arrivals, arrivals[i] - window)
            hi = bisect.bisect_right(arrivals, arrivals[i] + window)
            best = min(arrivals[j] - ends[j] / RECORD_RATE for j in range(lo, hi))
            return arrivals[i] - ends[i] / RECORD_RATE - best

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.thread.join(5)


class Event:
    """A note the game was due to make: a press (with its time) or a flash of the playback."""

    def __init__(self, kind, pad, press=None):
        self.kind = kind
        self.pad = pad
        self.press = press
        self.light = None
        self.light_poll_gap = None
        self.dim = None
        self.note = None
        self.whole = None


class Player:
    def __init__(self, screen, board, monitor, rng):
        self.screen = screen
        self.board = board
        self.monitor = monitor
        self.rng = rng
        self.pointer = None
        self.last_poll = None
        self.stalls = []  # (start, end) of pauses between screen polls
        # When the program last readied its sound output: its window appeared, a game ended.
        self.readied = time.monotonic()

    def poll(self, pads):
        now = time.monotonic()
        if self.last_poll is not None and now - self.last_poll > STALL:
            self.stalls.append((self.last_poll, now))
        self.last_poll = now
        return self.lit_pad(pads)

    def move_to(self, point):
        point = (int(point[0]), int(point[1]))
        # `mousemove --sync` waits for a motion that never comes when the pointer is already there.
        if point != self.pointer:
            x.xdotool("mousemove", "--sync", *point)
            self.pointer = point

    def click(self):
        """Sends one click through XTest; returns the time just before it left."""
        sent = time.monotonic()
        _xtst.XTestFakeButtonEvent(self.screen.display, 1, True, 0)
        _xtst.XTestFakeButtonEvent(self.screen.display, 1, False, 0)
        _x11.XFlush(self.screen.display)
        return sent

    def key_f2(self):
        """Sends F2 through XTest; returns the time just before it left."""
        code = _x11.XKeysymToKeycode(self.screen.display, XK_F2)
        sent = time.monotonic()
        _xtst.XTestFakeKeyEvent(self.screen.display, code, True, 0)
        _xtst.XTestFakeKeyEvent(self.screen.display, code, False, 0)
        _x11.XFlush(self.screen.display)
        return sent

    def lit_pad(self, pads):
        for pad in pads:
            if self.screen.pixel(*self.board.pad_point(pad)) == x.PAD_LIT[pad]:
                return pad
        return 0

    def watch_light(self, event, pads, timeout, step=0.0005):
        """Polls the pads until one lights; stamps the event with that poll's time."""
        deadline = time.monotonic() + timeout
        previous = time.monotonic()
        while True:
            before = time.monotonic()
            pad = self.poll(pads)
            after = time.monotonic()
            if pad:
                event.pad = pad
                event.light = (before + after) / 2
                event.light_poll_gap = after - previous
                return
            if after > deadline:
                raise AssertionError("no pad lit within %.1f s (%s)" % (timeout, event.kind))
            previous = before
            time.sleep(step)

    def watch_dim(self, event, timeout=3, step=0.002):
        deadline = time.monotonic() + timeout
        while self.poll([event.pad]):
            if time.monotonic() > deadline:
                raise AssertionError("pad %d stayed lit for %.1f s" % (event.pad, timeout))
            time.sleep(step)
        event.dim = time.monotonic()

    def watch_playback(self, flashes, first=None):
        """Watches `flashes` pads light and go dim; `first` already holds the first one's press."""
        self.last_poll = None
        events = []
        for n in range(flashes):
            event = first if (n == 0 and first is not None) else Event("playback", 0)
            self.watch_light(event, (1, 2, 3, 4), timeout=3)
            self.watch_dim(event)
            events.append(event)
        return events

    def press(self, pad):
        self.move_to(self.board.pad_point(pad))
        # A player's pace, varied so that presses fall anywhere in the server's period.
        time.sleep(self.rng.uniform(0.12, 0.6))
        self.last_poll = None
        event = Event("press", pad)
        event.press = self.click()
        self.watch_light(event, (pad,), timeout=1)
        self.watch_dim(event)
        return event


def stream_corked():
    """Whether the game's stream rests (corked) at the server, or None if it is not to be found."""
    env = dict(os.environ, LC_ALL="C")
    out = subprocess.run(["pactl", "list", "sink-inputs"], capture_output=True, text=True,
                         env=env).stdout
    for block in out.split("\n\n"):
        if 'application.name = "Tonnix"' in block:
            for line in block.splitlines():
                if line.strip().startswith("Corked:"):
                    return line.split(":", 1)[1].strip() == "yes"
    return None


def wakeups(pid):
    """How often each thread of the process has been woken so far (its context switches, by the
    thread's name), and the monotonic time of the count."""
    counts = {}
    task_dir = "/proc/%d/task" % pid
    for task in os.listdir(task_dir):
        try:
            with open(os.path.join(task_dir, task, "status")) as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
        except OSError:
            continue  # a thread that ended meanwhile
        name = fields["Name"].strip()
        switches = (int(fields["voluntary_ctxt_switches"])
                    + int(fields["nonvoluntary_ctxt_switches"]))
        counts[name] = counts.get(name, 0) + switches
    return counts, time.monotonic()


class WakeupRate:
    """Wake-ups a second of the whole process and of its sound thread between two counts."""

    SOUND_THREAD = "tonnix-sound"

    def __init__(self, before, after):
        (first, t0), (last, t1) = before, after
        seconds = t1 - t0
        self.total = sum(last.values()) - sum(first.values())
        self.total /= seconds
        self.sound = (last.get(self.SOUND_THREAD, 0) - first.get(self.SOUND_THREAD, 0)) / seconds


def play_game(player, program, rounds, quiet, start, rates):
    """One game: New Game after a quiet spell, `rounds` rounds repeated, the next one let run out.
    `start` is "click" (the pointer moves to New Game and clicks a moment later, as a player's
    hand does) or "key" (F2, the pointer left where it was). Adds the wake-up rates over the last
    of the quiet spell and over the game to `rates`."""
    pid = program.process.pid
    x.wait_for(lambda: player.monitor.quiet_for() >= quiet - IDLE_COUNT, quiet + 15, step=0.1,
               what="%.1f s of quiet at the server" % quiet)
    # The window appearing and a game that has ended ready the output for the next game, as a
    # player may start it at once; the idle count begins after that has rested again.
    time.sleep(max(0.0, player.readied + OUTPUT_RESTS_AFTER + 0.5 - time.monotonic()))
    idle_from = wakeups(pid)
    time.sleep(IDLE_COUNT)
    rates["idle"].append(WakeupRate(idle_from, wakeups(pid)))
    corked = stream_corked()
    game_from = wakeups(pid)
    opening = Event("new game", 0)
    if start == "key":
        opening.press = player.key_f2()
    else:
        player.move_to(player.board.new_game_button())
        time.sleep(0.2)
        opening.press = player.click()

    events = [opening]
    sequence = []
    for length in range(1, rounds + 2):
        played = player.watch_playback(length, first=opening if length == 1 else None)
        events += played[1:] if length == 1 else played
        pads = [e.pad for e in played]
        if pads[:-1] != sequence:
            raise AssertionError("round %d replayed %s after %s" % (length, pads, sequence))
        sequence = pads
        if length > rounds:
            break
        time.sleep(TURN_STARTS_AFTER)
        for pad in sequence:
            events.append(player.press(pad))

    # The last round runs out of time; its end window is closed as a player would.
    rates["game"].append(WakeupRate(game_from, wakeups(pid)))
    end = x.wait_for(lambda: x.window_of_size(pid, *END_FORM), 8, what="the end-of-game window")
    x.key("Return", window=end)
    x.wait_for(lambda: x.window_of_size(pid, *END_FORM) is None, 5, what="the end window to close")
    player.readied = time.monotonic()
    return events, corked


def load_clips(folder):
    """Each pad's clip as the server should pass it on: from its first to its last non-silent
    sample, 16-bit mono at the stream's rate; None where a clip is missing or in another format."""
    clips = {}
    for pad in (1, 2, 3, 4):
        path = os.path.join(folder, "clip%d.wav" % (pad + 9))
        try:
            with wave.open(path, "rb") as w:
                if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, RATE):
                    clips[pad] = None
                    continue
                frames = w.readframes(w.getnframes())
        except (OSError, wave.Error, EOFError):
            clips[pad] = None
            continue
        view = memoryview(frames).cast("h")
        loud = [i for i, v in enumerate(view) if v != 0]
        clips[pad] = frames[2 * loud[0]:2 * (loud[-1] + 1)] if loud else None
    return clips


def match_notes(events, monitor, clips):
    """Gives every event the note that started for it: after its press where there is one (a
    press comes first), otherwise the one nearest to its light (the playback's light may wait)."""
    with monitor.lock:
        notes = list(monitor.notes)
    for event in events:
        anchor = event.press if event.press is not None else event.light
        candidates = [n for n in notes
                      if anchor - 0.15 <= n.arrival <= anchor + 0.3
                      and (event.press is None or n.arrival >= event.press)]
        if not candidates:
            continue
        event.note = min(candidates, key=lambda n: abs(n.arrival - event.light))
        expected = clips.get(event.pad)
        if expected is not None:
            event.whole = monitor.recorded(event.note.start, len(expected) // 2) == expected


def ms(seconds):
    return seconds * 1000.0


def line(what, values, unit="ms"):
    if not values:
        print("    %-34s -" % what)
        return
    print("    %-34s min %6.1f / median %6.1f / max %6.1f %s  (%d)" % (
        what, min(values), statistics.median(values), max(values), unit, len(values)))


def meets(values, median_bound, max_bound):
    return bool(values) and statistics.median(values) <= median_bound and max(values) <= max_bound


def stalls_of(monitor, player):
    arrivals = monitor.arrivals
    found = [(a, b) for a, b in zip(arrivals, arrivals[1:]) if b - a > STALL]
    return sorted(found + player.stalls)


def near_stall(event, stalls):
    anchor = event.press if event.press is not None else event.light
    return any(start - NEAR_STALL <= anchor <= end + NEAR_STALL for start, end in stalls)


def report_wakeups(rates):
    print("## Wake-ups a second of the program (all threads / its sound thread)")
    for what, title in (("game", "during a game (New Game to the end)"),
                        ("idle", "idle, the output resting (%.1f s)" % IDLE_COUNT)):
        line(title + ", all", [r.total for r in rates[what]], unit="/s")
        line(title + ", sound", [r.sound for r in rates[what]], unit="/s")
    print()


def report(events, corked, monitor, quiet, start, stalls):
    presses = [e for e in events if e.kind == "press"]
    openings = [e for e in events if e.kind == "new game"]
    streaming = [e for e in events if e.kind == "playback"]
    verdicts = []

    def group(title, members, press_label=None, press_target=False):
        heard = [e for e in members if e.note is not None]
        stalled = sum(1 for e in members if near_stall(e, stalls))
        print("## %s: %d of %d notes heard" % (title, len(heard), len(members)))
        signed = [ms(e.note.arrival - e.light) for e in heard]
        absolute = [abs(v) for v in signed]
        if press_label:
            line(press_label + " -> light", [ms(e.light - e.press) for e in members])
            pressed = [ms(e.note.arrival - e.press) for e in heard]
            line(press_label + " -> note at the server", pressed)
            if press_target:
                verdicts.append((title, "press -> note", meets(pressed, TARGET_PRESS_MEDIAN,
                                                               TARGET_PRESS_MAX), stalled))
        line("note - light (+: note after light)", signed)
        line("|note - light|", absolute)
        verdicts.append((title, "|note - light|", meets(absolute, TARGET_LIGHT_MEDIAN,
                                                        TARGET_LIGHT_MAX), stalled))
        print()

    group("Pad presses (the output streaming)", presses, "press", press_target=True)
    group("Playback flashes (the output streaming)", streaming)
    group("First flash after %.1f s of quiet (New Game %s)"
          % (quiet, "by F2" if start == "key" else "clicked"), openings, "New Game")
    group("Every playback flash", streaming + openings)

    print("## Notes")
    checked = [e for e in events if e.whole is not None]
    print("    whole at the server (the clip sample for sample): %d of %d"
          % (sum(1 for e in checked if e.whole), len(checked)))
    line("light on screen", [ms(e.dim - e.light) for e in events if e.dim is not None])
    line("note at the server (non-silent)",
         [ms((e.note.end - e.note.start + 1) / RECORD_RATE) for e in events if e.note is not None])
    print("    the output rested (corked) before New Game: %d of %d games"
          % (sum(1 for c in corked if c), len(corked)))
    print()

    print("## Accuracy")
    line("screen polls apart, at a light", [ms(e.light_poll_gap) for e in events
                                            if e.light_poll_gap is not None])
    arrivals = monitor.arrivals
    gaps = [ms(b - a) for a, b in zip(arrivals, arrivals[1:])]
    line("monitor chunks apart", gaps)
    delays = [monitor.delivery_delay(e.note) for e in events if e.note is not None]
    line("a note's chunk later than the best", [ms(d) for d in delays if d is not None])
    origin = first_time(events)
    print("    pauses over %g ms (the machine busy elsewhere): %s" % (
        ms(STALL), ", ".join("%.0f ms at %.1f s" % (ms(b - a), a - origin) for a, b in stalls)
        or "none"))
    print()

    print("## Targets: press -> note median <= %g ms, max <= %g ms; |note - light| median <= %g ms,"
          " max <= %g ms" % (TARGET_PRESS_MEDIAN, TARGET_PRESS_MAX, TARGET_LIGHT_MEDIAN,
                             TARGET_LIGHT_MAX))
    for title, what, met, stalled in verdicts:
        print("    %-52s %-15s %s%s" % (title, what, "met" if met else "MISSED",
                                       "  (%d of its notes near a pause)" % stalled if stalled
                                       else ""))
    missing = [e for e in events if e.note is None]
    if missing:
        print("    %d notes were not heard at the server" % len(missing))


def first_time(events):
    return min(e.press if e.press is not None else e.light for e in events)


def dump(events, monitor, stalls):
    """Every note as measured, in milliseconds from the first event; * near a pause."""
    origin = first_time(events)

    def rel(t):
        return "%9.1f" % ms(t - origin) if t is not None else "        -"

    print("## Every note (ms from the first: press, light, note at the server; whole; how much"
          " later its chunk came than the best, ms; * near a pause)")
    for e in events:
        note = e.note.arrival if e.note is not None else None
        delay = monitor.delivery_delay(e.note) if e.note is not None else None
        print(("    %-9s pad %d  %s  %s  %s  %-9s %5s %s" % (
            e.kind, e.pad, rel(e.press), rel(e.light), rel(note),
            {True: "whole", False: "NOT WHOLE", None: "-"}[e.whole],
            "%5.1f" % ms(delay) if delay is not None else "-",
            "*" if near_stall(e, stalls) else "")).rstrip())
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--games", type=int, default=4)
    parser.add_argument("--rounds", type=int, default=5, help="rounds repeated in each game")
    parser.add_argument("--quiet", type=float, default=5.5,
                        help="seconds of silence at the server before each New Game")
    parser.add_argument("--seed", type=int, default=None, help="the player's pace")
    parser.add_argument("--source", default="@DEFAULT_MONITOR@")
    parser.add_argument("--events", action="store_true", help="print every note as measured")
    parser.add_argument("--start", choices=("click", "key"), default="click",
                        help="New Game clicked a moment after the pointer reached it, or F2")
    parser.add_argument("--clips", default=os.path.join(HERE, "..", "assets", "clips"))
    args = parser.parse_args()
    if not os.environ.get("PULSE_SERVER") or not os.environ.get("DISPLAY"):
        sys.exit("outside_latency: run it through bench/run_outside_latency.sh")
    # A stop by signal still ends the program and the recorder below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    # The recorder's thread must get its turn within a fraction of a chunk.
    sys.setswitchinterval(0.0005)
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)

    clips = load_clips(args.clips)
    monitor = Monitor(args.source)
    program = None
    try:
        monitor.wait_running()
        screen = x.Screen()
        program = x.Program(args.binary, SETTINGS)
        window = x.wait_for(lambda: x.main_window(program.process.pid), 10, what="the main window")
        time.sleep(0.5)  # its centring pass
        player = Player(screen, x.Board(window), monitor, random.Random(seed))

        events, corked = [], []
        rates = {"game": [], "idle": []}
        for _ in range(args.games):
            played, was_corked = play_game(player, program, args.rounds, args.quiet, args.start,
                                           rates)
            events += played
            corked.append(was_corked)
        x.key("ctrl+x", window=window)
        program.wait_exit(10)
        # The last notes' chunks are in before they are matched.
        time.sleep(0.1)
        match_notes(events, monitor, clips)
        stalls = stalls_of(monitor, player)

        server = {"pipewire": "PipeWire (pipewire-pulse, graph at %s Hz)"
                  % os.environ.get("TONNIX_PIPEWIRE_RATE", "22050")}.get(
                      os.environ.get("TONNIX_SOUND_SERVER"), "PulseAudio")
        recorder = "pw-record" if monitor.recorder == "native" else "parec"
        print("# A note and its light from outside: the real program on Xvfb, a private " + server
              + ", recorded at %d Hz by %s" % (RECORD_RATE, recorder))
        print("  %d games of %d rounds, player's pace seed %d, %.1f s of quiet before each "
              "New Game\n" % (args.games, args.rounds, seed, args.quiet))
        if args.events:
            dump(events, monitor, stalls)
        report(events, corked, monitor, args.quiet, args.start, stalls)
        report_wakeups(rates)
    finally:
        if program is not None:
            program.cleanup()
        monitor.stop()


if __name__ == "__main__":
    main()
