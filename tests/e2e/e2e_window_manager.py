#!/usr/bin/env python3
"""The real program under a window manager (run-on-xvfb.sh with TONNIX_XVFB_WM=openbox): frames,
focus and placement as a player's desktop gives them.

- focus: a whole evening played by the keyboard alone, every key sent to whichever window has the
  focus. After each window of the game closes (the name entry with its message and the table
  after it, the game-over window, About, the table from the menu) the focus is back on the main
  window and F2 starts a new game at once; Ctrl+X ends the program.
- placement: over ten starts, the main window and the About window centred on the screen by
  their outer frames, and the table window centred by its frame on the main window's frame, to
  the pixel, every time.
- corners: with the animation switched off from the menu by keys, the corners keep their last
  colours (the menu closing is no repaint) until the window is covered and painted again, which
  shows them in their start colours.
- time_out_behind: a press due, About or the table opened from the menu, and the time runs out
  behind it; the name typed by keys into the window that asks for it, the table after it and
  the menu window each closed by Return, then F2 and Space each start a game.
- hand_over: F2 the moment the main window has the focus after the splash, and the moment a
  game-over window has gone, starts a game, over twenty starts.
- layout: the four letter keys are the keys at the places of Q, W, A and S, whatever the keyboard
  layout prints on them (the French and German layouts are set on the server for the test).

    e2e_window_manager.py PROGRAM [--share K/N] [SCENARIO...]   (all when none is named)

The starts of hand_over and placement are numbered; --share K/N runs only the K-th of N equal
runs of them, so that the shares can run side by side, each on a server of its own.

With TONNIX_E2E_SHOTS set to a folder, screenshots of the moments that matter land there."""

import ctypes
import subprocess
import sys
import time

import xdriver as x
from e2e_game import watch_playback
from xdriver import ABOUT, END_FORM, END_HIGH_SCORE, SOUND_OFF, TABLE, shot

SOUND_OFF_ANIMATED = "[Options]\r\nSound= 11\r\nAniBorders=-1\r\n"
# The pads by the letter a US keyboard shows at the key's place.
PAD_PLACE = {1: "w", 2: "q", 3: "a", 4: "s"}


def keys(*names):
    """Keys to the window with the focus, as the keyboard sends them: nothing focuses a window
    first."""
    x.xdotool("key", "--delay", "40", *names)


def press_pad(pad):
    x.press_keycode(x.KEYCODE_AT[PAD_PLACE[pad]])


def start(binary, ini):
    program = x.Program(binary, ini)
    window = x.wait_for(lambda: x.main_window(program.process.pid), 10, what="the main window")
    x.wait_for(lambda: framed(window), 5, what="the main window's frame")
    # Time for any later placement to settle (and show, if it comes late).
    time.sleep(0.3)
    return program, window


def wait_focus_on(window, what):
    """The window manager takes a moment to hand the focus over, and longer on a machine busy with
    other tests (over a second was seen); what counts here is where the focus goes."""
    try:
        x.wait_for(lambda: x.focused_window() == window, 5.0, what="the focus on " + what)
    except AssertionError:
        shot("focus-lost-" + what.replace(" ", "-"))
        raise AssertionError("the focus is on window %#x, not on %s (%#x)"
                             % (x.focused_window(), what, window))


def new_window(pid, size, what):
    return x.wait_for(lambda: x.window_of_size(pid, *size), 5, what=what)


def gone(pid, size, what):
    x.wait_for(lambda: x.window_of_size(pid, *size) is None, 5, what=what + " to close")


def f2_starts_a_game(screen, board, main, after):
    """F2 straight after a window closed: the first pad of a new game lights up."""
    wait_focus_on(main, "the main window after " + after)
    keys("F2")
    try:
        return watch_playback(screen, board, 1, timeout=3)
    except AssertionError:
        shot("f2-ignored-after-" + after.replace(" ", "-"))
        raise AssertionError("F2 started no game after %s" % after)


def time_out(pid):
    """Lets the game that F2 started run out of time and closes its game-over window by key."""
    end = new_window(pid, END_FORM, "the game-over window")
    wait_focus_on(end, "the game-over window")
    keys("Return")
    gone(pid, END_FORM, "the game-over window")


def focus_comes_back_after_each_window(binary):
    screen = x.Screen()
    program, main = start(binary, SOUND_OFF)
    try:
        pid = program.process.pid
        board = x.Board(main)
        # A new top-level window gets the focus from the window manager.
        wait_focus_on(main, "the main window at start")

        # A game by keys: one round right, then a wrong pad; the score of 1 makes the table.
        keys("F2")
        first = watch_playback(screen, board, 1)
        time.sleep(0.4)
        press_pad(first[0])
        played = watch_playback(screen, board, 2)
        time.sleep(0.4)
        press_pad(played[0] % 4 + 1)

        name_entry = new_window(pid, END_HIGH_SCORE, "the name-entry window")
        wait_focus_on(name_entry, "the name-entry window")
        # Enter with no name: the message, closed by its own Enter, then the name.
        keys("Return")
        message = x.wait_for(lambda: [w for w in x.find_windows("^Tonnix$", pid)
                                      if w not in (main, name_entry)], 5, what="the message")[0]
        wait_focus_on(message, "the message")
        keys("Return")
        x.wait_for(lambda: message not in x.find_windows(pid=pid), 5, what="the message to close")
        wait_focus_on(name_entry, "the name-entry window after the message")
        x.xdotool("type", "--delay", "40", "Tester")
        keys("Return")
        table = new_window(pid, TABLE, "the table window")
        wait_focus_on(table, "the table window")
        x.wait_for(lambda: framed(table), 5, what="the table window's frame")
        shot("table-after-name")
        got, wanted = centred_on_main(table, main)
        assert got == wanted, "the table after the name at %s, centred is %s" % (got, wanted)
        keys("Return")
        gone(pid, TABLE, "the table window")
        gone(pid, END_HIGH_SCORE, "the name-entry window")
        f2_starts_a_game(screen, board, main, "the name and the table")

        # That game runs out of time; its game-over window closes by Enter.
        time_out(pid)
        f2_starts_a_game(screen, board, main, "the game-over window")
        time_out(pid)

        # About and the table from the menus, each closed by a key.
        for menu, size, closer, what in ((["alt+h", "a"], ABOUT, "Return", "About"),
                                         (["alt+g", "h"], TABLE, "Escape", "the table")):
            wait_focus_on(main, "the main window before " + what)
            keys(*menu)
            window = new_window(pid, size, what)
            wait_focus_on(window, what)
            keys(closer)
            gone(pid, size, what)
            f2_starts_a_game(screen, board, main, what)
            time_out(pid)

        wait_focus_on(main, "the main window at the end")
        keys("ctrl+x")
        assert program.wait_exit(10) == 0
        assert "Name0=Tester" in program.read_ini(), program.read_ini()
    finally:
        program.cleanup()


def wait_gone(window, what, step=0.02):
    x.wait_for(lambda: window not in x.find_windows(), 5, step=step, what=what + " to close")


def press_due(screen, board, rounds_done):
    """Plays `rounds_done` rounds right from a new game and watches the next round's playback:
    a press is due when this returns."""
    for length in range(1, rounds_done + 1):
        played = watch_playback(screen, board, length)
        time.sleep(0.4)
        for pad in played:
            press_pad(pad)
            x.wait_for(lambda: board.lit_pad(screen) == pad, 2, step=0.01, what="pad %d" % pad)
            x.wait_for(lambda: board.lit_pad(screen) == 0, 2, step=0.01, what="the pad to go dim")
    watch_playback(screen, board, rounds_done + 1)
    time.sleep(0.4)


def starts_a_game(screen, board, key, after):
    keys(key)
    try:
        watch_playback(screen, board, 1, timeout=3)
    except AssertionError:
        shot("%s-ignored-after-%s" % (key, after.replace(" ", "-")))
        raise AssertionError("%s started no game after %s" % (key, after))


def time_out_behind_a_menu_window(binary):
    """A press is due, the player opens About or the table from the menu and the time runs out
    behind it. Everything after is done by keys alone: the name, the table, the menu window."""
    screen = x.Screen()
    program, main = start(binary, SOUND_OFF)
    try:
        pid = program.process.pid
        board = x.Board(main)
        for menu, size, what in ((["alt+h", "a"], ABOUT, "About"),
                                 (["alt+g", "h"], TABLE, "the table from the menu")):
            wait_focus_on(main, "the main window before " + what)
            keys("F2")
            # One round right: a score of 1, a new high score over a table that has room.
            press_due(screen, board, 1)
            keys(*menu)
            window = new_window(pid, size, what)
            wait_focus_on(window, what)
            # The game runs out of time behind it: the name is asked for over it.
            name_entry = new_window(pid, END_HIGH_SCORE, "the name-entry window over " + what)
            wait_focus_on(name_entry, "the name-entry window over " + what)
            shot("name-entry-over-" + what.replace(" ", "-"))
            x.xdotool("type", "--delay", "40", "Keys")
            keys("Return")
            table = x.wait_for(lambda: [w for w in x.find_windows(pid=pid)
                                        if w != window and x.geometry(w)[2:] == TABLE], 5,
                               what="the table after the name")[0]
            wait_focus_on(table, "the table after the name over " + what)
            keys("Return")
            wait_gone(table, "the table after the name")
            wait_gone(name_entry, "the name-entry window")
            wait_focus_on(window, what + " after the name and the table")
            keys("Return")
            wait_gone(window, what)
            wait_focus_on(main, "the main window after " + what)
            starts_a_game(screen, board, "F2", what)
            time_out(pid)
            wait_focus_on(main, "the main window after the game-over window")
            starts_a_game(screen, board, "space", "the game-over window after " + what)
            time_out(pid)
        keys("ctrl+x")
        assert program.wait_exit(10) == 0
        assert program.read_ini().count("=Keys") == 2, program.read_ini()
    finally:
        program.cleanup()


def no_key_lost_at_a_hand_over(binary, starts=range(20)):
    """F2 the moment the main window has the focus after the splash, and, every other start, the
    moment the game-over window has gone: each starts a game. The window manager may still move
    the main window then, so a game is known by its end: the game-over window after the time-out,
    which only a game that started can bring."""
    lost = []
    for attempt in starts:
        program = x.Program(binary, SOUND_OFF)
        try:
            pid = program.process.pid
            x.wait_for(lambda: x.focused_main_window(pid), 15, step=0.001,
                       what="the focus on the main window")
            x.press_key_now("F2")
            end = x.wait_for(lambda: x.window_of_size(pid, *END_FORM), 10, step=0.05,
                             what="a game after F2", fail=False)
            if not end:
                shot("f2-lost-at-start-%d" % attempt)
                lost.append("start %d: F2 as the main window had the focus started no game"
                            % attempt)
                continue
            if attempt % 2 == 0:
                wait_focus_on(end, "the game-over window")
                x.press_key_now("Return")
                x.wait_for(lambda: not x.viewable(end), 5, step=0, what="the game-over window to go")
                x.press_key_now("F2")
                if not x.wait_for(lambda: x.window_of_size(pid, *END_FORM), 10, step=0.05,
                                  what="a game after F2", fail=False):
                    shot("f2-lost-after-end-%d" % attempt)
                    lost.append("start %d: F2 as the game-over window went started no game"
                                % attempt)
            program.process.terminate()
            program.wait_exit(10)
        finally:
            program.cleanup()
    assert not lost, "\n".join(lost)


def centred_on_screen(window):
    sw, sh = x.screen_size()
    ox, oy, ow, oh = x.outer_geometry(window)
    return (ox, oy), ((sw - ow) // 2, (sh - oh) // 2)


def centred_on_main(table, main):
    mx, my, mw, mh = x.outer_geometry(main)
    tx, ty, tw, th = x.outer_geometry(table)
    return (tx, ty), (mx + (mw - tw) // 2, my + (mh - th) // 2)


def framed(window):
    return any(x.frame_extents(window))


def windows_centred_by_their_frames(binary, starts=range(10)):
    misplaced = []
    for attempt in starts:
        program, main = start(binary, SOUND_OFF)
        try:
            pid = program.process.pid
            got, wanted = centred_on_screen(main)
            if got != wanted:
                misplaced.append("start %d: main window at %s, centred is %s" % (attempt, got, wanted))
            for opening in range(2):
                wait_focus_on(main, "the main window")
                keys("alt+g", "h")
                table = new_window(pid, TABLE, "the table window")
                x.wait_for(lambda: framed(table), 5, what="the table window's frame")
                time.sleep(0.3)
                got, wanted = centred_on_main(table, main)
                if got != wanted:
                    shot("table-misplaced-%d-%d" % (attempt, opening))
                    misplaced.append("start %d, table %d: at %s, centred is %s"
                                     % (attempt, opening, got, wanted))
                wait_focus_on(table, "the table window")
                keys("Escape")
                gone(pid, TABLE, "the table window")
            # About goes in the middle of the screen, wherever the main window stands.
            wait_focus_on(main, "the main window")
            keys("alt+h", "a")
            about = new_window(pid, ABOUT, "the About window")
            x.wait_for(lambda: framed(about), 5, what="the About window's frame")
            time.sleep(0.3)
            got, wanted = centred_on_screen(about)
            if got != wanted:
                shot("about-misplaced-%d" % attempt)
                misplaced.append("start %d, About: at %s, centred is %s" % (attempt, got, wanted))
            wait_focus_on(about, "the About window")
            keys("Return")
            gone(pid, ABOUT, "the About window")
            wait_focus_on(main, "the main window after About")
            keys("ctrl+x")
            assert program.wait_exit(10) == 0
        finally:
            program.cleanup()
    assert not misplaced, "\n".join(misplaced)


# The start colours of the corners: top left, top right, bottom right, bottom left.
CORNER_STARTS = {1: (128, 128, 0), 2: (0, 128, 0), 3: (128, 0, 0), 4: (0, 0, 128)}


def corners(screen, board):
    return {c: screen.pixel(*board.corner_point(c)) for c in CORNER_STARTS}


_x11 = x._x11
_x11.XCreateSimpleWindow.restype = ctypes.c_ulong
_x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                     ctypes.c_ulong]


class _SetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


_CW_OVERRIDE_REDIRECT = 1 << 9
_x11.XChangeWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                         ctypes.POINTER(_SetWindowAttributes)]
for name in ("XMapRaised", "XUnmapWindow", "XDestroyWindow"):
    getattr(_x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]


def cover_and_uncover(window):
    """A window of another program lies over the whole of `window` for a moment and goes: the X
    server asks the game to paint everything it covered again."""
    display = ctypes.c_void_p(x._the_display())
    left, top, width, height = x.outer_geometry(window)
    cover = _x11.XCreateSimpleWindow(display, _x11.XDefaultRootWindow(display), left, top,
                                     width, height, 0, 0, 0xFFFFFF)
    attributes = _SetWindowAttributes(override_redirect=1)
    _x11.XChangeWindowAttributes(display, cover, _CW_OVERRIDE_REDIRECT, ctypes.byref(attributes))
    _x11.XMapRaised(display, cover)
    _x11.XSync(display, False)
    time.sleep(0.3)
    _x11.XUnmapWindow(display, cover)
    _x11.XDestroyWindow(display, cover)
    _x11.XSync(display, False)


def corners_start_afresh_at_the_repaint_after_the_animation_stops(binary):
    screen = x.Screen()
    program, main = start(binary, SOUND_OFF_ANIMATED)
    try:
        board = x.Board(main)
        # Wait until every corner is well away from its start colour, so that corners painted
        # in their start colours would show.
        x.wait_for(lambda: all(max(abs(a - b) for a, b in zip(colour, CORNER_STARTS[c])) >= 12
                               for c, colour in corners(screen, board).items()), 8,
                   what="the corners to animate")
        wait_focus_on(main, "the main window")
        animating = corners(screen, board)
        keys("alt+o", "a")
        time.sleep(0.5)
        stopped = corners(screen, board)
        time.sleep(0.5)
        assert corners(screen, board) == stopped, "the corners still change: the animation is on"
        # The menu takes a few steps of the animation (one level of colour each) to open and
        # close; the colours the corners stop in are those they had then.
        for c in CORNER_STARTS:
            assert max(abs(a - b) for a, b in zip(stopped[c], animating[c])) <= 6, \
                "corner %d went from %s to %s when the animation stopped" % (
                    c, animating[c], stopped[c])
        shot("corners-before-cover")
        cover_and_uncover(main)
        time.sleep(0.5)
        shot("corners-after-cover")
        after = corners(screen, board)
        assert after == CORNER_STARTS, \
            "the corners after a repaint: %s, their start colours are %s" % (after, CORNER_STARTS)
        keys("ctrl+x")
        assert program.wait_exit(10) == 0
        assert "AniBorders= 0" in program.read_ini(), program.read_ini()
    finally:
        program.cleanup()


def set_layout(layout):
    subprocess.run(["setxkbmap", layout], check=True)


# A full table of scores no short game beats: every game ends in the game-over window.
FULL_TABLE = SOUND_OFF + "[HighScores]\r\n" + "".join(
    "Name%d=Best%d\r\nScore%d= 90\r\n" % (i, i, i) for i in range(10))


def press_and_see(screen, board, pad, layout):
    press_pad(pad)
    try:
        x.wait_for(lambda: board.lit_pad(screen) == pad, 2, step=0.01, what="pad %d" % pad)
    except AssertionError:
        shot("layout-%s-pad-%d" % (layout, pad))
        raise AssertionError("under the %s layout the key at the place of %s lights pad %d, "
                             "not pad %d" % (layout, PAD_PLACE[pad].upper(),
                                             board.lit_pad(screen), pad))
    x.wait_for(lambda: board.lit_pad(screen) == 0, 3, step=0.01, what="the pad to go dim")


def letter_keys_go_by_their_place(binary):
    screen = x.Screen()
    try:
        for layout in ("fr", "de", "us"):
            set_layout(layout)
            program, main = start(binary, FULL_TABLE)
            try:
                pid = program.process.pid
                board = x.Board(main)
                untried = set(PAD_PLACE)
                # Each game presses the pad it shows first, then a wrong one not tried yet.
                for game in range(6):
                    if not untried:
                        break
                    wait_focus_on(main, "the main window")
                    keys("F2")
                    first = watch_playback(screen, board, 1)[0]
                    time.sleep(0.4)
                    press_and_see(screen, board, first, layout)
                    untried.discard(first)
                    watch_playback(screen, board, 2)
                    time.sleep(0.4)
                    wrong = min(untried - {first}, default=first % 4 + 1)
                    press_and_see(screen, board, wrong, layout)
                    untried.discard(wrong)
                    end = new_window(pid, END_FORM, "the game-over window")
                    wait_focus_on(end, "the game-over window")
                    keys("Return")
                    gone(pid, END_FORM, "the game-over window")
                assert not untried, "pads %s never came up under %s" % (sorted(untried), layout)
                keys("ctrl+x")
                assert program.wait_exit(10) == 0
            finally:
                program.cleanup()
    finally:
        set_layout("us")


SCENARIOS = {
    "focus": focus_comes_back_after_each_window,
    "time_out_behind": time_out_behind_a_menu_window,
    "hand_over": no_key_lost_at_a_hand_over,
    "placement": windows_centred_by_their_frames,
    "corners": corners_start_afresh_at_the_repaint_after_the_animation_stops,
    "layout": letter_keys_go_by_their_place,
}


# The scenarios that start the program again and again, and how often.
STARTS = {"hand_over": 20, "placement": 10}


def share_of(starts, share):
    """The starts of share "K/N": the K-th of N runs of consecutive starts, as equal as can be."""
    k, n = map(int, share.split("/"))
    assert 1 <= k <= n, "no share %s" % share
    return range(starts * (k - 1) // n, starts * k // n)


def main(binary, args):
    share = None
    if args[:1] == ["--share"]:
        share, args = args[1], args[2:]
    names = args or list(SCENARIOS)
    failed = []
    for name in names:
        try:
            if share:
                assert name in STARTS, "%s has no starts to share" % name
                SCENARIOS[name](binary, share_of(STARTS[name], share))
            else:
                SCENARIOS[name](binary)
            print("window_manager %s: passed" % name)
        except AssertionError as problem:
            failed.append(name)
            print("window_manager %s: FAILED: %s" % (name, problem))
    print("window_manager: %d passed, %d failed" % (len(names) - len(failed), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
