#!/usr/bin/env python3
"""F1 opens the help page in the player's language with the desktop's viewer, from a build tree
and from an installed tree. The desktop's opener is a stand-in (an `xdg-open` first in PATH) that
writes down what it was asked to open, so no real browser starts."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

import xdriver as x

PAGES = ["tonnix-help.html", "tonnix-help.de.html", "tonnix-help.fr.html"]

OPENER = """#!/bin/sh
# Stands in for the desktop's opener: writes down what it was asked to open, one line each.
for what in "$@"; do printf '%s\\n' "$what" >>"$TONNIX_OPENED"; done
"""


def start(binary, program_dir, help_dir, lang, work):
    """Copies the program into `program_dir` and the help pages into `help_dir`, then starts it
    with the stand-in opener first in PATH and LANG set as a desktop session sets it."""
    os.makedirs(program_dir, exist_ok=True)
    os.makedirs(help_dir, exist_ok=True)
    program = os.path.join(program_dir, "tonnix")
    shutil.copy2(binary, program)
    for page in PAGES:
        shutil.copy2(os.path.join(os.path.dirname(binary), page), help_dir)

    tools = os.path.join(work, "tools")
    os.makedirs(tools, exist_ok=True)
    opener = os.path.join(tools, "xdg-open")
    with open(opener, "w") as f:
        f.write(OPENER)
    os.chmod(opener, 0o755)

    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "BROWSER"):
        env.pop(name, None)
    env["LANG"] = lang
    env["PATH"] = tools + os.pathsep + env.get("PATH", "")
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    # Not a desktop the portal would serve: the opener is found by its name.
    env.pop("XDG_CURRENT_DESKTOP", None)
    env["TONNIX_OPENED"] = os.path.join(work, "opened")
    return subprocess.Popen([program], cwd=work, env=env), env["TONNIX_OPENED"]


def opened(record):
    try:
        with open(record) as f:
            return [line.strip() for line in f if line.strip()]
    except FileNotFoundError:
        return []


def check(binary, layout, lang, expected_page):
    work = tempfile.mkdtemp(prefix="tonnix-e2e-help-")
    if layout == "build tree":
        program_dir = help_dir = os.path.join(work, "build")
    else:
        program_dir = os.path.join(work, "prefix", "bin")
        help_dir = os.path.join(work, "prefix", "share", "tonnix")
    process, record = start(binary, program_dir, help_dir, lang, work)
    try:
        window = x.wait_for(lambda: x.main_window(process.pid), 10, what="the main window")
        time.sleep(0.3)
        assert opened(record) == [], "something was opened before F1: %s" % opened(record)
        x.key("F1", window=window)
        urls = x.wait_for(lambda: opened(record), 10, what="the opener to be asked")
        time.sleep(0.3)  # a second request would come now
        urls = opened(record)
        expected = os.path.realpath(os.path.join(help_dir, expected_page))
        assert len(urls) == 1, "opened %s" % urls
        url = urllib.parse.urlparse(urls[0])
        assert url.scheme == "file", "opened %s" % urls[0]
        assert os.path.realpath(urllib.parse.unquote(url.path)) == expected, \
            "%s, %s: opened %s, not %s" % (layout, lang, urls[0], expected)
        print("%s, LANG=%s: F1 opened %s" % (layout, lang, urls[0]))
        # The game plays on: no message, the main window still there.
        assert process.poll() is None, "the game ended"
        assert x.main_window(process.pid), "the main window went away"

        x.key("ctrl+x", window=window)
        assert process.wait(timeout=10) == 0
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(work, ignore_errors=True)


CASES = [
    ("build tree", "de_DE.UTF-8", "tonnix-help.de.html"),
    ("installed", "fr_FR.UTF-8", "tonnix-help.fr.html"),
    ("installed", "C", "tonnix-help.html"),
]

if __name__ == "__main__":
    for layout, lang, page in CASES:
        check(sys.argv[1], layout, lang, page)
    print("help key: %d passed, 0 failed" % len(CASES))
