#!/usr/bin/env python3
"""What a player stores is never lost, tried on the real program as a player would.

- Two copies of the game run from one folder; each names a high score, the second from the
  table it loaded before the first one saved. Both entries end up in TONNIX.INI.
- The program on a disk that is full: a new high score is still shown in the table, a message
  says it could not be saved and why, the options at exit give one line on standard error, and
  TONNIX.INI stays as it was, byte for byte.
- SIGTERM, SIGHUP and SIGINT during a game close it as Ctrl+X does: options saved, status 0.
- Without a display: one line naming the variable, status 1.

The full-disk case mounts a small tmpfs in a mount namespace of this script's own (as root, or as
root of a user namespace); where the system allows neither it is skipped, and says so.

    e2e_scores_kept.py PROGRAM [SCENARIO...]   (no_display, signals, two_copies, full_disk; all
                                               when none is named)

With TONNIX_E2E_SHOTS set to a folder, screenshots of the moments that matter land there."""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import xdriver as x
from e2e_game import watch_playback
from xdriver import END_HIGH_SCORE, SOUND_OFF, TABLE, shot


def windows_of(pid, name=""):
    """The visible windows of one process."""
    return x.find_windows(name=name, pid=pid)


def window_of_size(pid, width, height, name=""):
    for w in windows_of(pid, name):
        try:
            if x.geometry(w)[2:] == (width, height):
                return w
        except RuntimeError:
            pass  # gone between the search and the question
    return None


def main_window_of(pid):
    for w in windows_of(pid, "^Tonnix$"):
        try:
            if x.geometry(w)[2] == x.MAIN_CLIENT[0]:
                return w
        except RuntimeError:
            pass
    return None


class Copy:
    """One running copy of the program from `folder`, which holds the program and TONNIX.INI."""

    def __init__(self, folder):
        self.folder = folder
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
        env["PULSE_SERVER"] = "unix:/nonexistent/tonnix-no-sound"
        env["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.process = subprocess.Popen([os.path.join(folder, "tonnix")], cwd=folder, env=env,
                                        stderr=subprocess.PIPE, text=True)
        self.window = x.wait_for(lambda: main_window_of(self.process.pid), 10,
                                 what="the main window")
        time.sleep(0.5)  # its centring pass

    def place(self, left, top):
        x.xdotool("windowmove", self.window, left, top)
        x.wait_for(lambda: x.geometry(self.window)[:2] == (left, top), 5,
                   what="the window to move")
        time.sleep(0.2)

    def board(self):
        return x.Board(self.window)

    def key(self, *keys):
        # A click beside the board, where it presses nothing, gives this copy the keyboard even
        # when another copy had it.
        board = self.board()
        x.click(board.left + 5, board.top + x.MAIN_CLIENT[1] // 2)
        time.sleep(0.1)
        x.xdotool("key", *keys)

    def close(self):
        self.key("ctrl+x")
        status = self.process.wait(timeout=10)
        return status, self.process.stderr.read()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def install(binary, folder, ini_text):
    shutil.copy2(binary, os.path.join(folder, "tonnix"))
    with open(os.path.join(folder, "TONNIX.INI"), "w", newline="") as f:
        f.write(ini_text)


def read_ini(folder):
    with open(os.path.join(folder, "TONNIX.INI"), "rb") as f:
        return f.read()


def press(screen, board, pad):
    x.click(*board.pad_point(pad))
    x.wait_for(lambda: board.lit_pad(screen) == pad, 3, step=0.01, what="pad %d to light" % pad)
    x.wait_for(lambda: board.lit_pad(screen) == 0, 3, step=0.01, what="pad %d to go dim" % pad)


def play_to_score(screen, copy, score):
    """Plays `score` rounds right and presses a wrong pad in the next; returns the name-entry
    window."""
    board = copy.board()
    x.click(*board.new_game_button())
    for round_number in range(1, score + 2):
        played = watch_playback(screen, board, round_number)
        time.sleep(0.4)  # the gap after the last flash, before presses count
        if round_number == score + 1:
            press(screen, board, played[0] % 4 + 1)
        else:
            for pad in played:
                press(screen, board, pad)
    return x.wait_for(lambda: window_of_size(copy.process.pid, *END_HIGH_SCORE), 5,
                      what="the high-score window")


def type_name(window, name):
    x.xdotool("windowfocus", window, check=False)
    time.sleep(0.1)
    x.xdotool("type", "--delay", "30", name)
    x.xdotool("key", "Return")


def close_table(copy):
    table = x.wait_for(lambda: window_of_size(copy.process.pid, *TABLE, name="^High Scores$"), 5,
                       what="the table window")
    time.sleep(0.3)
    return table


def dismiss(window):
    x.key("Return", window=window)


def message_box(pid, main):
    """A window titled Tonnix that is neither the main window nor the name-entry window."""
    for w in windows_of(pid, "^Tonnix$"):
        try:
            size = x.geometry(w)[2:]
        except RuntimeError:
            continue
        if w != main and size != END_HIGH_SCORE and size[0] != x.MAIN_CLIENT[0]:
            return w
    return None


def two_copies_lose_no_entry(binary):
    screen = x.Screen()
    folder = tempfile.mkdtemp(prefix="tonnix-e2e-")
    install(binary, folder, SOUND_OFF)
    alpha = bravo = None
    try:
        alpha = Copy(folder)
        bravo = Copy(folder)  # loads the table now, before Alpha's score is saved
        # Side by side, so that each board can be watched and clicked.
        alpha.place(10, 150)
        bravo.place(530, 150)
        shot("two-copies-placed")

        end = play_to_score(screen, alpha, 2)
        type_name(end, "Alpha")
        table = close_table(alpha)
        shot("two-copies-alpha-table")
        dismiss(table)

        end = play_to_score(screen, bravo, 1)
        type_name(end, "Bravo")
        table = close_table(bravo)
        shot("two-copies-bravo-table")
        dismiss(table)

        for copy in (alpha, bravo):
            x.wait_for(lambda: window_of_size(copy.process.pid, *END_HIGH_SCORE) is None, 5,
                       what="the high-score window to close")
            status, _ = copy.close()
            assert status == 0, "exit status %d" % status
        ini = read_ini(folder).decode("utf-8", "replace")
        assert "Name0=Alpha    \r\nScore0= 2\r\n" in ini, ini
        assert "Name1=Bravo    \r\nScore1= 1\r\n" in ini, ini
        assert not os.path.exists(os.path.join(folder, "TONNIX.INI.lock"))
    finally:
        for copy in (alpha, bravo):
            if copy:
                copy.kill()
        shutil.rmtree(folder, ignore_errors=True)
    return "two copies"


CLONE_NEWNS = 0x00020000
CLONE_NEWUSER = 0x10000000
MS_REC = 0x4000
MS_PRIVATE = 1 << 18
MNT_DETACH = 2
libc = ctypes.CDLL(None, use_errno=True)


def mount(source, target, fstype, flags, options):
    """mount(2) itself, so that the test needs no mount program."""
    if libc.mount(source and source.encode(), target.encode(), fstype and fstype.encode(),
                  ctypes.c_ulong(flags), options and options.encode()) != 0:
        raise OSError(ctypes.get_errno(), "mount %s: %s" % (target, os.strerror(ctypes.get_errno())))


def enter_own_mount_namespace():
    """Root of a mount namespace of our own, where mounts are seen by this script and the
    programs it starts only. None when it worked, else why not."""
    uid, gid = os.getuid(), os.getgid()
    if uid != 0:
        if libc.unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0:
            return "no user namespace: " + os.strerror(ctypes.get_errno())
        with open("/proc/self/setgroups", "w") as f:
            f.write("deny")
        with open("/proc/self/uid_map", "w") as f:
            f.write("0 %d 1" % uid)
        with open("/proc/self/gid_map", "w") as f:
            f.write("0 %d 1" % gid)
    elif libc.unshare(CLONE_NEWNS) != 0:
        return "no mount namespace: " + os.strerror(ctypes.get_errno())
    try:
        mount(None, "/", None, MS_REC | MS_PRIVATE, None)
    except OSError as error:
        return "mounts not private: " + error.strerror
    return None


def fill(folder):
    """Fills the disk under `folder` to the last byte."""
    with open(os.path.join(folder, ".filler"), "wb", buffering=0) as f:
        block = b"f" * 4096
        try:
            while True:
                f.write(block)
        except OSError:
            pass


def full_disk_keeps_the_file_and_says_so(binary, mount_problem):
    if mount_problem:
        return "full disk skipped (%s)" % mount_problem
    screen = x.Screen()
    mount_point = tempfile.mkdtemp(prefix="tonnix-e2e-disk-")
    size = os.path.getsize(binary) + 256 * 1024
    mount("tonnix-e2e", mount_point, "tmpfs", 0, "size=%d" % size)
    copy = None
    try:
        ini = (SOUND_OFF + "[HighScores]\r\nName0=Ann      \r\nScore0= 7\r\n").encode()
        install(binary, mount_point, ini.decode())
        copy = Copy(mount_point)
        fill(mount_point)
        copy.key("alt+o", "a")  # animated borders back on: an option neither its change nor the exit can save
        time.sleep(0.3)

        end = play_to_score(screen, copy, 1)
        type_name(end, "Zed")
        box = x.wait_for(lambda: message_box(copy.process.pid, copy.window), 5,
                         what="the message that the score was not saved")
        time.sleep(0.3)
        shot("full-disk-message")
        dismiss(box)
        table = close_table(copy)
        shot("full-disk-table")
        dismiss(table)
        x.wait_for(lambda: window_of_size(copy.process.pid, *END_HIGH_SCORE) is None, 5,
                   what="the high-score window to close")
        status, errors = copy.close()
        assert status == 0, "exit status %d" % status
        # One line for each save that failed: when the option changed, and at the exit.
        lines = [line for line in errors.splitlines() if line.startswith("tonnix:")]
        assert len(lines) == 2, errors
        for line in lines:
            assert "options could not be saved" in line, line
            assert "No space left on device" in line, line
        assert read_ini(mount_point) == ini, read_ini(mount_point)
        names = sorted(os.listdir(mount_point))
        assert names == [".filler", "TONNIX.INI", "runtime", "tonnix"], names
    finally:
        if copy:
            copy.kill()
        libc.umount2(mount_point.encode(), MNT_DETACH)
        os.rmdir(mount_point)
    return "full disk"


def signals_close_as_exit_does(binary):
    screen = x.Screen()
    for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        folder = tempfile.mkdtemp(prefix="tonnix-e2e-")
        install(binary, folder, "[Options]\r\nSound= 10\r\nAniBorders=-1\r\n")
        copy = None
        try:
            copy = Copy(folder)
            # Options changed during the run, then a game going on when the signal comes.
            copy.key("alt+o", "s")
            time.sleep(0.2)
            copy.key("alt+o", "a")
            time.sleep(0.2)
            board = copy.board()
            x.click(*board.new_game_button())
            x.wait_for(lambda: board.lit_pad(screen), 5, step=0.01, what="the playback")
            copy.process.send_signal(signal_number)
            status = copy.process.wait(timeout=10)
            assert status == 0, "%s: exit status %d" % (signal_number.name, status)
            ini = read_ini(folder)
            assert ini == b"[Options]\r\nSound= 11\r\nAniBorders= 0\r\n", (signal_number.name, ini)
        finally:
            if copy:
                copy.kill()
            shutil.rmtree(folder, ignore_errors=True)
    return "signals"


def no_display_says_so(binary):
    cases = [({}, "neither DISPLAY nor WAYLAND_DISPLAY"), ({"DISPLAY": ":%d" % free_display()},
                                                           "DISPLAY=:")]
    for extra, expected in cases:
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(extra)
        result = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=20)
        lines = result.stderr.splitlines()
        assert result.returncode == 1, (extra, result.returncode, result.stderr)
        assert len(lines) == 1 and expected in lines[0] and "display" in lines[0], result.stderr
    return "no display"


def free_display():
    number = 90
    while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        number += 1
    return number


SCENARIOS = {
    "no_display": lambda binary, mount_problem: no_display_says_so(binary),
    "signals": lambda binary, mount_problem: signals_close_as_exit_does(binary),
    "two_copies": lambda binary, mount_problem: two_copies_lose_no_entry(binary),
    "full_disk": full_disk_keeps_the_file_and_says_so,
}


def main(binary, names):
    # Before anything starts a thread: the namespace of a user may only be entered then.
    mount_problem = enter_own_mount_namespace()
    results = [SCENARIOS[name](binary, mount_problem) for name in names or SCENARIOS]
    print("scores kept: " + ", ".join(results))


if __name__ == "__main__":
    unknown = [name for name in sys.argv[2:] if name not in SCENARIOS]
    if unknown:
        sys.exit("e2e_scores_kept: no scenario %s (there are: %s)"
                 % (", ".join(unknown), ", ".join(SCENARIOS)))
    main(sys.argv[1], sys.argv[2:])
