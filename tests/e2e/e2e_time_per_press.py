#!/usr/bin/env python3
"""Two games as a player plays them with more time: one at 10 s per press with a press after 9 s,
one without a limit with a press after 30 s. The time is chosen in the Options menu with the
keyboard; each game's score goes into its own table, shown under its own title, and the
standard table stays as it was, on screen and in the file. TONNIX_E2E_SHOTS names a folder for
screenshots."""

import sys
import time

import xdriver as x
from xdriver import END_HIGH_SCORE

# Sound off, still corners, and a standard table of two entries that neither game may touch.
INI = ("[Options]\r\nSound= 11\r\nAniBorders= 0\r\n"
       "[HighScores]\r\nName0=Ann      \r\nScore0= 12\r\nName1=Bob      \r\nScore1= 7\r\n")
PAD_KEYS = {1: "w", 2: "q", 3: "a", 4: "s"}


def watch_playback(screen, board, flashes):
    seen = []
    while len(seen) < flashes:
        pad = x.wait_for(lambda: board.lit_pad(screen), 15, step=0.01,
                         what="pad %d of the playback" % (len(seen) + 1))
        x.wait_for(lambda: board.lit_pad(screen) == 0, 3, step=0.01, what="the pad to go dim")
        seen.append(pad)
    return seen


def press(screen, board, pad, window):
    x.key(PAD_KEYS[pad], window=window)
    x.wait_for(lambda: board.lit_pad(screen) == pad, 3, step=0.01, what="pad %d to light" % pad)
    x.wait_for(lambda: board.lit_pad(screen) == 0, 3, step=0.01, what="pad %d to go dim" % pad)


def choose_time(window, item_key, shot=None):
    """Options -> Time per Press -> the item with this mnemonic, by the keyboard."""
    x.key("alt+o", window=window)
    time.sleep(0.3)
    x.xdotool("key", "p")
    time.sleep(0.3)
    if shot:
        x.shot(shot)
    x.xdotool("key", item_key)
    time.sleep(0.3)


def game(program, screen, board, window, pause, name, title, shot):
    """One game: round 1 repeated after `pause` seconds, round 2 lost at once with the wrong
    pad, so the score is 1; the name goes in and the table of this time shows it."""
    pid = program.process.pid
    x.key("F2", window=window)
    first = watch_playback(screen, board, 1)
    waited_from = time.monotonic()
    time.sleep(pause)
    assert x.window_of_size(pid, 257, 65) is None, "the game ended before the press"
    waited = time.monotonic() - waited_from
    press(screen, board, first[0], window)
    # The press counted: round 2 plays, one pad longer.
    played = watch_playback(screen, board, 2)
    assert played[0] == first[0], "round 2 replayed %s after %s" % (played, first)
    time.sleep(0.4)
    press(screen, board, played[0] % 4 + 1, window)

    end = x.wait_for(lambda: x.window_of_size(pid, *END_HIGH_SCORE), 5,
                     what="the high-score window")
    x.xdotool("windowfocus", end, check=False)
    time.sleep(0.1)
    x.xdotool("type", "--delay", "30", name)
    x.xdotool("key", "Return")
    pattern = "^" + title.replace("(", r"\(").replace(")", r"\)") + "$"
    table = x.wait_for(lambda: x.window_of_size(pid, 410, 410, name=pattern), 5,
                       what="the table window titled %s" % title)
    time.sleep(0.3)
    x.shot(shot)
    x.key("Return", window=table)
    x.wait_for(lambda: x.window_of_size(pid, 410, 410) is None, 5, what="the table to close")
    x.wait_for(lambda: x.window_of_size(pid, *END_HIGH_SCORE) is None, 5,
               what="the high-score window to close")
    return waited


def main(binary):
    screen = x.Screen()
    program = x.Program(binary, INI)
    try:
        pid = program.process.pid
        window = x.wait_for(lambda: x.main_window(pid), 10, what="the main window")
        time.sleep(0.5)
        board = x.Board(window)

        choose_time(window, "1", shot="28-time-per-press-menu")
        ten = game(program, screen, board, window, 9.0, "Tenner", "High Scores (10 s per press)",
                   "28-table-10s")
        choose_time(window, "n")
        free = game(program, screen, board, window, 30.0, "Patient",
                    "High Scores (no time limit)", "28-table-no-limit")

        # Back at the standard time: its table as it was, under its own title.
        choose_time(window, "2")
        x.key("alt+g", window=window)
        time.sleep(0.3)
        x.xdotool("key", "h")
        table = x.wait_for(lambda: x.window_of_size(pid, 410, 410, name="^High Scores$"), 5,
                           what="the standard table")
        time.sleep(0.3)
        x.shot("28-table-standard")
        x.key("Return", window=table)
        x.wait_for(lambda: x.window_of_size(pid, 410, 410) is None, 5, what="the table to close")

        x.key("ctrl+x", window=window)
        assert program.wait_exit(10) == 0
        ini = program.read_ini()
        standard = ini.split("[HighScores]", 1)[1].split("[", 1)[0]
        assert "Name0=Ann" in standard and "Score0= 12" in standard, ini
        assert "Name1=Bob" in standard and "Score1= 7" in standard, ini
        assert "Score2= 0" not in standard and "Tenner" not in standard, ini
        assert "[HighScores10s]\r\nName0=Tenner   \r\nScore0= 1\r\n" in ini, ini
        assert "[HighScoresNoLimit]\r\nName0=Patient  \r\nScore0= 1\r\n" in ini, ini
        assert "TimePerPress= 2500" in ini, ini
        print("10 s game: first press %.1f s after the playback; no limit: %.1f s" % (ten, free))
    finally:
        program.cleanup()


if __name__ == "__main__":
    main(sys.argv[1])
    print("time per press: 1 passed, 0 failed")
