#!/usr/bin/env python3
"""The real program at start-up: the splash centred for about a second, then the main window
centred with its client size, its icon in every size and the board drawn; Ctrl+X ends it and the
options are written."""

import re
import subprocess
import sys
import time

import xdriver as x


def main(binary):
    screen = x.Screen()
    sw, sh = x.screen_size()
    program = x.Program(binary)
    try:
        pid = program.process.pid
        splash = x.wait_for(lambda: x.window_of_size(pid, 300, 200), 10, what="the splash")
        splash_seen = time.monotonic()
        sx, sy, _, _ = x.geometry(splash)
        assert (sx, sy) == ((sw - 300) // 2, (sh - 200) // 2), "splash not centred: %d,%d" % (sx, sy)

        main_window = x.wait_for(lambda: x.main_window(pid), 10, what="the main window")
        shown_after = time.monotonic() - splash_seen
        assert 0.5 <= shown_after <= 3.0, "main window after %.2f s" % shown_after
        x.wait_for(lambda: x.window_of_size(pid, 300, 200) is None, 3, what="the splash to close")

        # Give the window its centring pass, then check its place and client size.
        time.sleep(0.3)
        mx, my, mw, mh = x.geometry(main_window)
        assert mw == x.MAIN_CLIENT[0], "main window width %d" % mw
        assert x.MAIN_CLIENT[1] < mh < x.MAIN_CLIENT[1] + 60, "main window height %d" % mh
        # Centred by its outer size: with the frame of the window manager, where there is one.
        ox, oy, ow, oh = x.outer_geometry(main_window)
        assert (ox, oy) == ((sw - ow) // 2, (sh - oh) // 2), \
            "main window not centred: frame at %d,%d size %dx%d" % (ox, oy, ow, oh)

        # The icon docks and window switchers read from the window, in every size they ask for.
        icon = subprocess.run(["xprop", "-len", "4000000", "-id", str(main_window), "_NET_WM_ICON"],
                              capture_output=True, text=True, check=True).stdout
        sizes = {int(w) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", icon) if w == h}
        assert sizes >= {16, 24, 32, 48, 64, 128, 256}, "window icon sizes %s" % sorted(sizes)

        board = x.Board(main_window)
        for pad, colour in x.PAD_NORMAL.items():
            got = screen.pixel(*board.pad_point(pad))
            assert got == colour, "pad %d shows %s" % (pad, got)
        starts = {1: (128, 128, 0), 2: (0, 128, 0), 3: (128, 0, 0), 4: (0, 0, 128)}
        for corner, colour in starts.items():
            got = screen.pixel(*board.corner_point(corner))
            # The corners animate: after a few ticks they are a few steps from their start.
            assert all(abs(a - b) <= 40 for a, b in zip(got, colour)), \
                "corner %d shows %s" % (corner, got)

        x.key("ctrl+x", window=main_window)
        status = program.wait_exit(10)
        assert status == 0, "exit status %d" % status
        ini = program.read_ini()
        assert "[Options]" in ini and "Sound= 10" in ini and "AniBorders=-1" in ini, ini
    finally:
        program.cleanup()


# A file the player (or another tool) has edited: other sections, comments, odd letter case,
# Windows line endings. Only the two option values may change.
EDITED = (
    "; kept by hand\r\n"
    "[HighScores]\r\n"
    "name0=Ann      \r\n"
    "SCORE0= 12\r\n"
    "\r\n"
    "[Extra]\r\n"
    "Colour=teal\r\n"
    "[options]\r\n"
    "sound=11\r\n"
    "ANIBORDERS=5\r\n"
    "Volume=3\r\n"
)


def edited_file_keeps_everything_else(binary):
    program = x.Program(binary, EDITED)
    try:
        pid = program.process.pid
        window = x.wait_for(lambda: x.main_window(pid), 10, what="the main window")
        time.sleep(0.3)
        x.key("ctrl+x", window=window)
        assert program.wait_exit(10) == 0
        with open(program.ini, "rb") as f:
            after = f.read().decode("utf-8").split("\r\n")
        before = EDITED.split("\r\n")
        assert len(after) == len(before), after
        changed = [(b, a) for b, a in zip(before, after) if b != a]
        assert sorted(changed) == sorted([("sound=11", "sound= 11"), ("ANIBORDERS=5", "ANIBORDERS=-1")]), changed
    finally:
        program.cleanup()


if __name__ == "__main__":
    main(sys.argv[1])
    edited_file_keeps_everything_else(sys.argv[1])
    print("startup: 2 passed, 0 failed")
