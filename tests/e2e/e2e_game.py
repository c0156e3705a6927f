#!/usr/bin/env python3
"""Whole games with the real program, sound off, played from outside by watching the board.

First game: repeat the sequence for a few rounds, press a wrong pad, name the new high score, see
the table, and find the name and score in TONNIX.INI after exit. Second game: wait without
pressing and see the time limit end it.

With --keyboard the pads are pressed with the keys W, Q, A, S instead of the mouse."""

import argparse
import time

import xdriver as x
from xdriver import END_FORM, END_HIGH_SCORE, SOUND_OFF

ROUNDS = 3
PAD_KEYS = {1: "w", 2: "q", 3: "a", 4: "s"}


def watch_playback(screen, board, flashes, timeout=15):
    """Watches `flashes` pads light up and go dim; returns them in order."""
    seen = []
    deadline = time.monotonic() + timeout
    while len(seen) < flashes:
        pad = x.wait_for(lambda: board.lit_pad(screen), deadline - time.monotonic(), step=0.01,
                         what="pad %d of the playback" % (len(seen) + 1))
        x.wait_for(lambda: board.lit_pad(screen) == 0, 3, step=0.01, what="the pad to go dim")
        seen.append(pad)
    return seen


def press(screen, board, pad, keyboard, window):
    if keyboard:
        x.key(PAD_KEYS[pad], window=window)
    else:
        x.click(*board.pad_point(pad))
    x.wait_for(lambda: board.lit_pad(screen) == pad, 3, step=0.01, what="pad %d to light" % pad)
    x.wait_for(lambda: board.lit_pad(screen) == 0, 3, step=0.01, what="pad %d to go dim" % pad)


def start_game(board, keyboard, window):
    if keyboard:
        x.key("F2", window=window)
    else:
        x.click(*board.new_game_button())


def start(binary, keyboard):
    """Starts the program with sound off and a new game in it."""
    program = x.Program(binary, SOUND_OFF)
    window = x.wait_for(lambda: x.main_window(program.process.pid), 10, what="the main window")
    time.sleep(0.5)  # its centring pass
    board = x.Board(window)
    start_game(board, keyboard, window)
    return program, window, board


def play_until_wrong(binary, keyboard):
    screen = x.Screen()
    program, window, board = start(binary, keyboard)
    try:
        pid = program.process.pid

        sequence = []
        for round_number in range(1, ROUNDS + 1):
            played = watch_playback(screen, board, round_number)
            assert played[:-1] == sequence, "round %d replayed %s, expected %s" % (
                round_number, played, sequence)
            sequence = played
            time.sleep(0.4)  # the gap after the last flash, before presses count
            for pad in sequence:
                press(screen, board, pad, keyboard, window)

        # Round ROUNDS + 1: the wrong pad at once.
        played = watch_playback(screen, board, ROUNDS + 1)
        time.sleep(0.4)
        wrong = played[0] % 4 + 1
        press(screen, board, wrong, keyboard, window)

        end = x.wait_for(lambda: x.window_of_size(pid, *END_HIGH_SCORE), 5,
                         what="the high-score window")
        x.xdotool("windowfocus", end, check=False)
        time.sleep(0.1)
        x.xdotool("type", "--delay", "30", "Tester")
        x.xdotool("key", "Return")
        table = x.wait_for(lambda: x.window_of_size(pid, 410, 410, name="^High Scores$"), 5,
                           what="the table window")
        assert x.geometry(table)[2:] == (410, 410), x.geometry(table)
        x.key("Return", window=table)
        x.wait_for(lambda: x.window_of_size(pid, 410, 410, name="^High Scores$") is None, 5,
                   what="the table window to close")
        x.wait_for(lambda: x.window_of_size(pid, *END_HIGH_SCORE) is None, 5,
                   what="the high-score window to close")

        x.key("ctrl+x", window=window)
        assert program.wait_exit(10) == 0
        ini = program.read_ini()
        assert "Name0=Tester   " in ini, ini
        assert "Score0= %d" % ROUNDS in ini, ini
        assert "Sound= 11" in ini, ini
    finally:
        program.cleanup()


def wait_for_time_out(binary, keyboard):
    screen = x.Screen()
    program, window, board = start(binary, keyboard)
    try:
        pid = program.process.pid
        watch_playback(screen, board, 1)
        ended = time.monotonic()
        end = x.wait_for(lambda: x.window_of_size(pid, *END_FORM), 8, what="the end-of-game window")
        waited = time.monotonic() - ended
        assert 2.0 <= waited <= 5.0, "time-out after %.2f s" % waited
        x.key("Return", window=end)
        x.wait_for(lambda: x.window_of_size(pid, *END_FORM) is None, 5, what="the window to close")
        x.key("ctrl+x", window=window)
        assert program.wait_exit(10) == 0
    finally:
        program.cleanup()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--keyboard", action="store_true")
    args = parser.parse_args()
    play_until_wrong(args.binary, args.keyboard)
    wait_for_time_out(args.binary, args.keyboard)
    print("game%s: 2 passed, 0 failed" % (" (keyboard)" if args.keyboard else ""))


if __name__ == "__main__":
    main()
