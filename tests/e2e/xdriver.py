"""Drives the real Tonnix program on an X display from outside, as a player would.

Windows are found and measured, clicked, and their pixels read straight from the X server through
libX11 and its XTest extension: fast enough to watch a pad light up and go dim again, and without
a process started for every look while a test waits for a window. Keys and text go through
xdotool.
"""

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import tempfile
import time

# The game's windows, known by their client sizes in pixels.
END_FORM = (257, 65)
END_HIGH_SCORE = (257, 105)
TABLE = (410, 410)
ABOUT = (300, 237)
# A settings file for a game without sound or moving corners.
SOUND_OFF = "[Options]\r\nSound= 11\r\nAniBorders= 0\r\n"
SHOTS = os.environ.get("TONNIX_E2E_SHOTS")


def shot(name):
    """A screenshot of the whole screen, where TONNIX_E2E_SHOTS names a folder for them."""
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, name + ".png")],
                       check=False)


class XImage(ctypes.Structure):
    pass


_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.POINTER(XImage)
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XGetPixel.restype = ctypes.c_ulong
_x11.XGetPixel.argtypes = [ctypes.POINTER(XImage), ctypes.c_int, ctypes.c_int]
_x11.XFree.argtypes = [ctypes.c_void_p]

ZPixmap = 2
AllPlanes = 0xFFFFFFFF


class Screen:
    def __init__(self):
        self.display = _x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display " + os.environ.get("DISPLAY", "(unset)"))
        self.root = _x11.XDefaultRootWindow(self.display)

    def pixel(self, x, y):
        """The colour at screen point (x, y) as an (r, g, b) tuple."""
        image = _x11.XGetImage(self.display, self.root, int(x), int(y), 1, 1, AllPlanes, ZPixmap)
        if not image:
            raise RuntimeError("XGetImage failed at %d,%d" % (x, y))
        value = _x11.XGetPixel(image, 0, 0)
        # XDestroyImage is a macro; freeing the structure leaves its four data bytes behind,
        # which does not matter for a test run.
        _x11.XFree(image)
        return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True)
    if check and result.returncode != 0:
        raise RuntimeError("xdotool %s failed: %s" % (" ".join(map(str, args)), result.stderr))
    return result.stdout.strip()


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_IS_VIEWABLE = 2
_ulong_p = ctypes.POINTER(ctypes.c_ulong)
_x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, _ulong_p, _ulong_p,
                            ctypes.POINTER(_ulong_p), ctypes.POINTER(ctypes.c_uint)]
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                      ctypes.POINTER(_WindowAttributes)]
_x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                       ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_int), _ulong_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, _ulong_p, ctypes.POINTER(ctypes.c_int), _ulong_p, _ulong_p,
    ctypes.POINTER(ctypes.c_void_p)]
_x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
# A window can go away between two questions about it; the X error that follows is expected and
# answered by the failed call's status, not by Xlib ending the process.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
    lambda display, event: 0)
_x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
_x11.XSetErrorHandler(ctypes.cast(_ERROR_HANDLER, ctypes.c_void_p))

_display = None


def _the_display():
    global _display
    if _display is None:
        _display = _x11.XOpenDisplay(None)
        if not _display:
            raise RuntimeError("cannot open the X display " + os.environ.get("DISPLAY", "(unset)"))
    return _display


_atoms = {}


def _atom(display, name):
    # A round trip the first time only.
    if name not in _atoms:
        _atoms[name] = _x11.XInternAtom(display, name, False)
    return _atoms[name]


def _property(display, window, name):
    """A window property's bytes, or None."""
    atom = _atom(display, name)
    kind, items, after = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_ulong()
    bits = ctypes.c_int()
    data = ctypes.c_void_p()
    if _x11.XGetWindowProperty(display, window, atom, 0, 4096, False, 0, ctypes.byref(kind),
                               ctypes.byref(bits), ctypes.byref(items), ctypes.byref(after),
                               ctypes.byref(data)) != 0 or not data.value:
        return None
    try:
        size = items.value * {8: 1, 16: 2, 32: ctypes.sizeof(ctypes.c_long)}.get(bits.value, 1)
        return ctypes.string_at(data.value, size)
    finally:
        _x11.XFree(data)


def _window_name(display, window):
    raw = _property(display, window, b"_NET_WM_NAME") or _property(display, window, b"WM_NAME")
    return raw.decode("utf-8", "replace") if raw is not None else None


def _window_pid(display, window):
    raw = _property(display, window, b"_NET_WM_PID")
    return ctypes.c_long.from_buffer_copy(raw[:ctypes.sizeof(ctypes.c_long)]).value if raw else None


def _all_windows(display):
    """Every window below the root, parents before their children."""
    found = []
    todo = [_x11.XDefaultRootWindow(display)]
    while todo:
        window = todo.pop(0)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = _ulong_p()
        count = ctypes.c_uint()
        if not _x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            continue
        if children:
            kids = [children[i] for i in range(count.value)]
            _x11.XFree(children)
            found += kids
            todo += kids
    return found


def find_windows(name=None, pid=None):
    """The viewable windows whose name matches the regular expression `name` (any case, as
    xdotool's search matches) and that belong to process `pid`: every condition given must hold
    (with two copies running, the pid alone tells their windows apart)."""
    display = _the_display()
    pattern = re.compile(name or "", re.IGNORECASE)
    windows = []
    for window in _all_windows(display):
        attributes = _WindowAttributes()
        if not _x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
            continue
        if attributes.map_state != _IS_VIEWABLE:
            continue
        # A window without a name matches as an empty one, as in xdotool.
        if not pattern.search(_window_name(display, window) or ""):
            continue
        if pid is not None and _window_pid(display, window) != int(pid):
            continue
        windows.append(window)
    return windows


def geometry(window):
    """Outer top-left and size of a window on the screen."""
    display = _the_display()
    attributes = _WindowAttributes()
    if not _x11.XGetWindowAttributes(display, int(window), ctypes.byref(attributes)):
        raise RuntimeError("no window %s" % window)
    x, y = ctypes.c_int(), ctypes.c_int()
    child = ctypes.c_ulong()
    if not _x11.XTranslateCoordinates(display, int(window), attributes.root, 0, 0,
                                      ctypes.byref(x), ctypes.byref(y), ctypes.byref(child)):
        raise RuntimeError("no window %s" % window)
    return x.value, y.value, attributes.width, attributes.height


def frame_extents(window):
    """The frame the window manager draws around a window, as it announces it in
    _NET_FRAME_EXTENTS: (left, right, top, bottom), all 0 while it announces none."""
    raw = _property(_the_display(), int(window), b"_NET_FRAME_EXTENTS")
    size = ctypes.sizeof(ctypes.c_long)
    if not raw or len(raw) < 4 * size:
        return 0, 0, 0, 0
    return tuple(ctypes.c_long.from_buffer_copy(raw[i * size:(i + 1) * size]).value
                 for i in range(4))


def outer_geometry(window):
    """Top-left and size of a window with the frame the window manager drew around it."""
    x, y, width, height = geometry(window)
    left, right, top, bottom = frame_extents(window)
    return x - left, y - top, width + left + right, height + top + bottom


_x11.XGetInputFocus.argtypes = [ctypes.c_void_p, _ulong_p, ctypes.POINTER(ctypes.c_int)]


def focused_window():
    """The window that has the keyboard focus (0 for none, 1 for the pointer's window)."""
    focus, revert = ctypes.c_ulong(), ctypes.c_int()
    _x11.XGetInputFocus(_the_display(), ctypes.byref(focus), ctypes.byref(revert))
    return focus.value


def wait_for(condition, timeout, step=0.02, what="a condition", fail=True):
    """The condition's first true value; when the time is up, an AssertionError, or None where
    `fail` is false."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    if not fail:
        return None
    raise AssertionError("timed out after %.1f s waiting for %s" % (timeout, what))


def window_of_size(pid, width, height, name=None):
    for w in find_windows(name=name, pid=pid):
        try:
            if geometry(w)[2:] == (width, height):
                return w
        except RuntimeError:
            pass  # the window went away between the search and the question
    return None


def screen_size():
    display = _the_display()
    screen = _x11.XDefaultScreen(display)
    return _x11.XDisplayWidth(display, screen), _x11.XDisplayHeight(display, screen)


class Program:
    """The real program, started from a private copy so that its TONNIX.INI lands in a
    temporary directory of its own."""

    def __init__(self, binary, ini_text=None):
        self.dir = tempfile.mkdtemp(prefix="tonnix-e2e-")
        self.binary = os.path.join(self.dir, "tonnix")
        shutil.copy2(binary, self.binary)
        self.ini = os.path.join(self.dir, "TONNIX.INI")
        if ini_text is not None:
            with open(self.ini, "w", newline="") as f:
                f.write(ini_text)
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env["XDG_CONFIG_HOME"] = os.path.join(self.dir, "config")
        self.started = time.monotonic()
        self.process = subprocess.Popen([self.binary], cwd=self.dir, env=env)

    def wait_exit(self, timeout=10):
        return self.process.wait(timeout=timeout)

    def read_ini(self):
        with open(self.ini, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def cleanup(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


MAIN_CLIENT = (475, 413)

PAD_NORMAL = {1: (0, 0, 128), 2: (128, 0, 0), 3: (0, 128, 0), 4: (128, 128, 0)}
PAD_LIT = {1: (0, 0, 255), 2: (255, 0, 0), 3: (0, 255, 0), 4: (255, 255, 0)}


class Board:
    """The main window's client area on the screen and the points that matter on it."""

    def __init__(self, window):
        self.window = window
        x, y, w, h = geometry(window)
        # The client area is the bottom of the window, below the menu bar.
        self.left = x + (w - MAIN_CLIENT[0])
        self.top = y + (h - MAIN_CLIENT[1])
        self.centre = (self.left + MAIN_CLIENT[0] / 2, self.top + MAIN_CLIENT[1] / 2)
        self.radius = min(MAIN_CLIENT) / 2 * 3 / 4

    def pad_point(self, pad):
        off = self.radius / 2
        dx = off if pad in (1, 4) else -off
        dy = off if pad in (3, 4) else -off
        return int(self.centre[0] + dx), int(self.centre[1] + dy)

    def corner_point(self, corner):
        inset = 20
        x = self.left + (inset if corner in (1, 4) else MAIN_CLIENT[0] - inset)
        y = self.top + (inset if corner in (1, 2) else MAIN_CLIENT[1] - inset)
        return x, y

    def new_game_button(self):
        return self.left + (2685 + 1635 / 2) / 15, self.top + (5730 + 375 / 2) / 15

    def lit_pad(self, screen):
        for pad in (1, 2, 3, 4):
            if screen.pixel(*self.pad_point(pad)) == PAD_LIT[pad]:
                return pad
        return 0


_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


def click(x, y):
    """A left click at screen point (x, y) through the XTest extension, as xdotool sends one:
    the server has moved the pointer there before the button goes down."""
    display = _the_display()
    _xtst.XTestFakeMotionEvent(display, -1, int(x), int(y), 0)
    _x11.XSync(display, False)
    _xtst.XTestFakeButtonEvent(display, 1, True, 0)
    _xtst.XTestFakeButtonEvent(display, 1, False, 0)
    _x11.XSync(display, False)


_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def press_keycode(keycode):
    """Presses and releases the physical key with this X key code, whatever the layout puts on
    it, and sends it to the window with the focus, as a player's keyboard does."""
    display = _the_display()
    _xtst.XTestFakeKeyEvent(display, int(keycode), True, 0)
    _x11.XSync(display, False)
    _xtst.XTestFakeKeyEvent(display, int(keycode), False, 0)
    _x11.XSync(display, False)


_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


def press_key_now(name):
    """Presses and releases the key of this key name ("F2", "space") straight through XTest:
    within a fraction of a millisecond, where xdotool takes a few to start."""
    display = _the_display()
    press_keycode(_x11.XKeysymToKeycode(display, _x11.XStringToKeysym(name.encode())))


def viewable(window):
    """Whether the window is mapped and shown: one question to the server, no search."""
    attributes = _WindowAttributes()
    return bool(_x11.XGetWindowAttributes(_the_display(), int(window), ctypes.byref(attributes))
                and attributes.map_state == _IS_VIEWABLE)


# The X key codes of the keys at the places of Q, W, A and S on a PC keyboard.
KEYCODE_AT = {"q": 24, "w": 25, "a": 38, "s": 39}


def key(*keys, window=None):
    if window is not None:
        # Like `mousemove --sync`, `windowfocus --sync` can wait for a change that never comes.
        xdotool("windowfocus", window, check=False)
        time.sleep(0.05)
    xdotool("key", *keys)


def main_window(pid):
    """The main window: named Tonnix and as wide as its client area (Qt also keeps an unmapped
    leader window under the program's name)."""
    for w in find_windows(name="^Tonnix$", pid=pid):
        try:
            if geometry(w)[2] == MAIN_CLIENT[0]:
                return w
        except RuntimeError:
            pass
    return None


def focused_main_window(pid):
    """The main window of process `pid` if it has the keyboard focus, else None: a question or
    two to the server, where a search walks every window on the screen."""
    window = focused_window()
    if window <= 1 or not viewable(window):
        return None
    display = _the_display()
    if _window_pid(display, window) != int(pid):
        return None
    if not re.search("^Tonnix$", _window_name(display, window) or "", re.IGNORECASE):
        return None
    try:
        return window if geometry(window)[2] == MAIN_CLIENT[0] else None
    except RuntimeError:
        return None  # gone between the questions
