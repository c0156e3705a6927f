#!/usr/bin/env python3
"""One game heard by the Orca screen reader, as a blind player hears it.

Run under with_private_pulse.sh and run-on-xvfb.sh (openbox): the speech goes through
speech-dispatcher and espeak-ng into the private PulseAudio's null sink. This script starts a
session bus of its own (dbus-run-session, which brings the accessibility bus with it), a
speech-dispatcher on a private socket and Orca, each with the private HOME and XDG_RUNTIME_DIR
of the sound server's script. Orca runs in a process namespace of its own: it refuses to start
beside another Orca of the same user, and this one must neither meet nor touch anyone else's.

The game is played by keys: two rounds, a wrong pad, a name, then the table read row by row with
Tab and the arrow keys. Orca's debug log, written to a pseudo-terminal so that each line comes at
once, is the ear: every check waits for a `SPEECH OUTPUT:` line.

Where Orca, speech-dispatcher or espeak-ng is not installed, the test is skipped (exit 77).

    e2e_screen_reader.py PROGRAM
"""

import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

import xdriver as x
from xdriver import END_HIGH_SCORE

SKIP = 77
PAD_KEYS = {1: "w", 2: "q", 3: "a", 4: "s"}
# A table with two players in it: the game's score of 1 comes third.
TABLE_BEFORE = ("[Options]\r\nSound= 11\r\nAniBorders= 0\r\n[HighScores]\r\n"
                "Name0=Ann     \r\nScore0= 5\r\nName1=Bob     \r\nScore1= 3\r\n")
# Generous: Orca and the speech server share two cores with the rest of the suite.
HEARD_WITHIN = 45


class Ear:
    """Orca's debug output, read line by line from a pseudo-terminal (on which Python writes
    each line at once) and kept in a file for the report."""

    def __init__(self, path):
        self.master, self.slave = pty.openpty()
        self.lines = []
        self.file = open(path, "w", encoding="utf-8", errors="replace")
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break  # the other side is closed
            if not chunk:
                break
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.lock:
                for raw in complete:
                    line = raw.decode("utf-8", "replace").rstrip("\r")
                    self.lines.append(line)
                    self.file.write(line + "\n")
                self.file.flush()

    def spoken(self):
        with self.lock:
            return [line for line in self.lines if "SPEECH OUTPUT:" in line]

    def wait_for(self, *patterns, after=0, timeout=HEARD_WITHIN):
        """Waits for spoken lines matching `patterns`, one line each and one right after the
        other, among those from index `after` on; returns the index of the last one."""
        regexes = [re.compile(pattern) for pattern in patterns]

        def heard():
            lines = self.spoken()
            for i in range(after, len(lines) - len(regexes) + 1):
                if all(r.search(line) for r, line in zip(regexes, lines[i:])):
                    return i + len(regexes)
            return None

        try:
            return x.wait_for(heard, timeout, step=0.1,
                              what="Orca to say %s" % " then ".join(patterns)) - 1
        except AssertionError:
            print("Orca said:\n  " + "\n  ".join(self.spoken()[after:]), file=sys.stderr)
            raise


def missing_tools():
    return [tool for tool in ("orca", "speech-dispatcher", "espeak-ng", "dbus-run-session",
                              "at-spi-bus-launcher", "unshare")
            if not shutil.which(tool) and not os.path.exists("/usr/libexec/" + tool)]


def start_speech_server(env, folder):
    """speech-dispatcher on a socket of its own, there for the whole run (no idle shutdown)."""
    socket = os.path.join(folder, "speechd.sock")
    env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
    server = subprocess.Popen(
        ["speech-dispatcher", "--run-single", "--timeout", "0", "--communication-method",
         "unix_socket", "--socket-path", socket, "--pid-file",
         os.path.join(folder, "speechd.pid")],
        env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "speechd.log"), "w"))
    x.wait_for(lambda: os.path.exists(socket) or server.poll() is not None, 30,
               what="speech-dispatcher's socket")
    if server.poll() is not None:
        raise AssertionError("speech-dispatcher ended at once (%d)" % server.returncode)
    return server


def start_orca(env, ear):
    """Orca in a process namespace of its own, writing its debug log to the ear. Killing the
    namespace's first process takes Orca with it."""
    command = ["orca", "--debug-file=/dev/stdout"]
    namespace = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child=SIGTERM"]
    if os.getuid() != 0:
        namespace[1:1] = ["--user", "--map-root-user"]
    return subprocess.Popen(namespace + command, env=env, stdin=subprocess.DEVNULL,
                            stdout=ear.slave, stderr=ear.slave, start_new_session=True)


def stop(process, timeout=10):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def play_and_listen(binary, ear, env):
    screen = x.Screen()
    program = x.Program(binary, TABLE_BEFORE)
    try:
        pid = program.process.pid
        window = x.wait_for(lambda: x.main_window(pid), 30, what="the main window")
        time.sleep(0.5)  # its centring pass
        board = x.Board(window)
        heard = ear.wait_for(r"'Tonnix frame\.'")

        x.key("F2", window=window)
        sequence = []
        for round_number in (1, 2):
            # The playback, watched on the screen.
            for _ in range(round_number):
                pad = x.wait_for(lambda: board.lit_pad(screen), 30, step=0.01,
                                 what="a pad of the playback")
                x.wait_for(lambda: board.lit_pad(screen) == 0, 10, step=0.01,
                           what="the pad to go dim")
                sequence.append(pad)
            sequence = sequence[-round_number:]
            if round_number == 1:
                # The first turn is pressed at once, within the time limit however slowly Orca
                # speaks; what it said is looked for in its log afterwards.
                time.sleep(0.4)
                x.key(PAD_KEYS[sequence[0]], window=window)
                x.wait_for(lambda: board.lit_pad(screen) == sequence[0], 10, step=0.01,
                           what="the pressed pad to light")
                x.wait_for(lambda: board.lit_pad(screen) == 0, 10, step=0.01,
                           what="the pressed pad to go dim")
                heard = ear.wait_for(r"'notification Round 1, your turn\.'", after=heard)
            else:
                # The second turn is pressed once it was heard, as a player who listens does:
                # an announcement that follows at once may reach a loaded screen reader first.
                # A wrong first pad, or the time running out while Orca is slow: one round made,
                # a score of 1, third in the table.
                heard = ear.wait_for(r"'notification Round 2, your turn\.'", after=heard)
                x.key(PAD_KEYS[sequence[0] % 4 + 1], window=window)

        heard = ear.wait_for(r"'notification Game over, you scored 1\.'", after=heard)
        end = x.wait_for(lambda: x.window_of_size(pid, *END_HIGH_SCORE), 30,
                         what="the high-score window")
        heard = ear.wait_for(r"'You (hit the wrong colour|ran out of time)\. You scored 1\.'",
                             r"'That's a new high score! Please enter your name: text\.'",
                             after=heard)

        x.xdotool("windowfocus", end, check=False)
        time.sleep(0.2)
        x.xdotool("type", "--delay", "60", "Tester")
        x.xdotool("key", "Return")
        table = x.wait_for(lambda: x.window_of_size(pid, 410, 410, name="^High Scores$"), 30,
                           what="the table window")
        heard = ear.wait_for(r"'High Scores dialog\.'", r"'OK push button\.'", after=heard)

        # Tab from OK into the table, then down its places: each row is read whole, its place,
        # name and score.
        x.key("Tab", window=table)
        heard = ear.wait_for(r"'High Scores\.'", r"'table with 10 rows 3 columns'", after=heard)
        for i, (place, name, score) in enumerate([("1", "Ann", "5"), ("2", "Bob", "3"),
                                                  ("3", "Tester", "1")]):
            if i:
                x.key("Down", window=table)
            heard = ear.wait_for(*(r"'%s\.'" % cell for cell in (place, name, score)),
                                 after=heard)

        x.key("Return", window=table)
        x.wait_for(lambda: x.window_of_size(pid, 410, 410, name="^High Scores$") is None, 30,
                   what="the table window to close")
        x.key("ctrl+x", window=window)
        assert program.wait_exit(30) == 0
        assert "Name2=Tester" in program.read_ini(), program.read_ini()
    finally:
        program.cleanup()


def inside_the_session(binary):
    folder = os.environ["TONNIX_E2E_FOLDER"]
    env = dict(os.environ)
    # The game and Orca in English, whatever the machine's language.
    env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("LANGUAGE", None)
    os.environ.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")
    os.environ.pop("LANGUAGE", None)

    ear = Ear(os.path.join(folder, "orca.log"))
    speech = orca = None
    try:
        speech = start_speech_server(env, folder)
        os.environ["SPEECHD_ADDRESS"] = env["SPEECHD_ADDRESS"]
        orca = start_orca(env, ear)
        # Orca greets once its speech works and it listens to the desktop.
        ear.wait_for(r"Screen reader on", timeout=90)
        play_and_listen(binary, ear, env)
    finally:
        stop(orca)
        stop(speech)
        time.sleep(0.2)
        os.close(ear.slave)
    for line in ear.spoken():
        print(line)
    print("screen reader: 1 passed, 0 failed")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: e2e_screen_reader.py PROGRAM")
    binary = os.path.abspath(sys.argv[1])
    if os.environ.get("TONNIX_E2E_FOLDER"):
        inside_the_session(binary)
        return
    missing = missing_tools()
    if missing:
        print("SKIP: the screen reader cannot run here, missing: " + ", ".join(missing))
        sys.exit(SKIP)
    for variable in ("DISPLAY", "PULSE_SERVER", "XDG_RUNTIME_DIR", "HOME"):
        if not os.environ.get(variable):
            sys.exit("e2e_screen_reader: run it under with_private_pulse.sh and run-on-xvfb.sh "
                     "(%s is not set)" % variable)
    folder = os.path.join(os.environ["XDG_RUNTIME_DIR"], "screen-reader")
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, TONNIX_E2E_FOLDER=folder)
    # Only this run's buses: none of the desktop's, none of another test's.
    for variable in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        env.pop(variable, None)
    result = subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__),
                             binary], env=env)
    if result.returncode != 0 and os.path.exists(os.path.join(folder, "orca.log")):
        kept = os.path.join(os.environ.get("TMPDIR", "/tmp"), "tonnix-orca-%d.log" % os.getpid())
        shutil.copy(os.path.join(folder, "orca.log"), kept)
        print("Orca's whole log: " + kept, file=sys.stderr)
    sys.exit(result.returncode)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    main()
