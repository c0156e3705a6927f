#!/usr/bin/env python3
"""How long the real program takes from its start to its main window on the screen, with each
kind of sound server it may meet: the one the harness runs, none at all, and one that takes the
connection and never answers. The splash stands for about a second first; what the sound server
adds comes after it. Run it on a private X server and a private sound server:

    tests/ui/with_private_pulse.sh [--pipewire] tests/e2e/run-on-xvfb.sh \\
        bench/startup_latency.py BUILD/tonnix [RUNS]
"""

import os
import socket
import statistics
import sys
import tempfile
import time

import xdriver as x


def time_to_main_window(binary):
    """Seconds from the start to the main window's appearance, and from the splash's."""
    program = x.Program(binary)
    try:
        pid = program.process.pid
        splash = x.wait_for(lambda: x.window_of_size(pid, 300, 200), 10, step=0.002,
                            what="the splash")
        splash_seen = time.monotonic()
        x.wait_for(lambda: x.main_window(pid), 10, step=0.002, what="the main window")
        shown = time.monotonic()
        assert splash
        return shown - program.started, shown - splash_seen
    finally:
        program.cleanup()


def measure(binary, runs, label):
    totals, after_splash = [], []
    for _ in range(runs):
        total, since_splash = time_to_main_window(binary)
        totals.append(total * 1000)
        after_splash.append(since_splash * 1000)
    print("%-40s start -> main window %7.1f / %7.1f / %7.1f ms; splash -> main window median %7.1f ms"
          % (label, min(totals), statistics.median(totals), max(totals),
             statistics.median(after_splash)))


def main(binary, runs):
    print("min / median / max of %d runs each" % runs)
    measure(binary, runs, "the harness's sound server (%s):" % os.environ.get(
        "TONNIX_SOUND_SERVER", "?"))
    with tempfile.TemporaryDirectory() as folder:
        os.environ["PULSE_SERVER"] = "unix:" + os.path.join(folder, "none")
        measure(binary, runs, "no sound server:")
        # Takes connections (the kernel queues them) and never says a word: a hung server.
        hung = os.path.join(folder, "hung")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(hung)
        listener.listen(64)
        os.environ["PULSE_SERVER"] = "unix:" + hung
        measure(binary, runs, "a server that never answers:")
        listener.close()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 10)
