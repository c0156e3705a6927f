#!/usr/bin/env python3
"""When a press counts as made, with the real program on the X server.

1. A key press another program sends (XSendEvent) carries the stamp its sender chose. One
   stamped two seconds before the player's turn began, sent early in the turn, is a press of the
   turn: it is timed when the game handles it, and the game goes on to round 2.
2. The player's own press keeps the server's stamp: a click made in time while the program was
   stopped (SIGSTOP), handled only after the time limit had run out, still counts."""

import ctypes
import os
import signal
import sys
import time

import xdriver as x
from e2e_game import PAD_KEYS, start, watch_playback
from xdriver import END_FORM

_x11 = x._x11
_display = x._the_display

KeyPress = 2
KeyRelease = 3
PropertyNotify = 28
KeyPressMask = 1 << 0
PropertyChangeMask = 1 << 22
PropModeAppend = 2
XA_INTEGER = 19


class XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("root", ctypes.c_ulong), ("subwindow", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class XPropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("atom", ctypes.c_ulong), ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xkey", XKeyEvent), ("xproperty", XPropertyEvent),
                ("pad", ctypes.c_long * 24)]


_x11.XCreateSimpleWindow.restype = ctypes.c_ulong
_x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                     ctypes.c_ulong]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                 ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
_x11.XWindowEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long,
                              ctypes.POINTER(XEvent)]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.POINTER(XEvent)]

_clock_window = None


def server_time():
    """The X server's time now, in its milliseconds: the stamp of a property change."""
    global _clock_window
    display = _display()
    if _clock_window is None:
        _clock_window = _x11.XCreateSimpleWindow(display, _x11.XDefaultRootWindow(display),
                                                 0, 0, 1, 1, 0, 0, 0)
        _x11.XSelectInput(display, _clock_window, PropertyChangeMask)
    atom = x._atom(display, b"TONNIX_E2E_TIME")
    _x11.XChangeProperty(display, _clock_window, atom, XA_INTEGER, 32, PropModeAppend, None, 0)
    event = XEvent()
    _x11.XWindowEvent(display, _clock_window, PropertyChangeMask, ctypes.byref(event))
    return event.xproperty.time


def send_key(window, keycode, stamp):
    """A press and a release of the key, sent to the window by this program with `stamp`."""
    display = _display()
    for kind in (KeyPress, KeyRelease):
        event = XEvent()
        event.xkey = XKeyEvent(type=kind, display=display, window=window,
                               root=_x11.XDefaultRootWindow(display), subwindow=0,
                               time=stamp & 0xFFFFFFFF, x=1, y=1, x_root=1, y_root=1, state=0,
                               keycode=keycode, same_screen=1)
        if not _x11.XSendEvent(display, window, 0, KeyPressMask, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
    _x11.XSync(display, False)


def goes_on_to_round_two(screen, board, pid):
    """Round 2's playback of two pads follows, and no end-of-game window comes."""
    watch_playback(screen, board, 2, timeout=6)
    assert x.window_of_size(pid, *END_FORM) is None, "the game ended"


def a_sent_press_is_timed_when_handled(binary):
    screen = x.Screen()
    program, window, board = start(binary, keyboard=True)
    try:
        [pad] = watch_playback(screen, board, 1)
        time.sleep(0.4)  # the gap after the last flash: the turn has begun
        stamp = server_time() - 2000
        send_key(window, x.KEYCODE_AT[PAD_KEYS[pad]], stamp)
        x.wait_for(lambda: board.lit_pad(screen) == pad, 2, step=0.01,
                   what="the sent press to light pad %d" % pad)
        goes_on_to_round_two(screen, board, program.process.pid)
    finally:
        program.cleanup()


def a_press_made_while_stopped_counts(binary):
    screen = x.Screen()
    program, window, board = start(binary, keyboard=True)
    try:
        pid = program.process.pid
        [pad] = watch_playback(screen, board, 1)
        time.sleep(0.4)
        os.kill(pid, signal.SIGSTOP)
        try:
            x.click(*board.pad_point(pad))
            time.sleep(3.5)  # well past the time limit
        finally:
            os.kill(pid, signal.SIGCONT)
        x.wait_for(lambda: board.lit_pad(screen) == pad, 3, step=0.01,
                   what="the held-up press to light pad %d" % pad)
        goes_on_to_round_two(screen, board, pid)
    finally:
        program.cleanup()


def main():
    binary = sys.argv[1]
    a_sent_press_is_timed_when_handled(binary)
    a_press_made_while_stopped_counts(binary)
    print("input stamps: 2 passed, 0 failed")


if __name__ == "__main__":
    main()
