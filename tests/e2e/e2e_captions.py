#!/usr/bin/env python3
"""Window captions as the X server holds them: exactly the game's own ("Tonnix", "High Scores",
"About Tonnix"), with nothing appended by the toolkit."""

import sys
import time

import xdriver as x
from xdriver import ABOUT, TABLE as HIGH_SCORES


def caption(window):
    return x.xdotool("getwindowname", window)


def open_from_menu(pid, main_window, keys, size, what):
    x.key(*keys, window=main_window)
    return x.wait_for(lambda: x.window_of_size(pid, *size), 5, what=what)


def main(binary):
    program = x.Program(binary)
    try:
        pid = program.process.pid
        main_window = x.wait_for(lambda: x.main_window(pid), 10, what="the main window")
        time.sleep(0.3)
        assert caption(main_window) == "Tonnix", "main window caption %r" % caption(main_window)

        table = open_from_menu(pid, main_window, ["alt+g", "h"], HIGH_SCORES, "the table window")
        assert caption(table) == "High Scores", "table window caption %r" % caption(table)
        x.key("Return", window=table)
        x.wait_for(lambda: x.window_of_size(pid, *HIGH_SCORES) is None, 5,
                   what="the table window to close")

        about = open_from_menu(pid, main_window, ["alt+h", "a"], ABOUT, "the About window")
        assert caption(about) == "About Tonnix", "About window caption %r" % caption(about)
        x.key("Return", window=about)
        x.wait_for(lambda: x.window_of_size(pid, *ABOUT) is None, 5,
                   what="the About window to close")

        x.key("ctrl+x", window=main_window)
        assert program.wait_exit(10) == 0
    finally:
        program.cleanup()
    print("captions: 1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
