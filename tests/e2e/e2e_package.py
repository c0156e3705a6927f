#!/usr/bin/env python3
"""The game as the Debian package installs it, started by an ordinary user or by root: it shows
its main window with the board, and it reads and writes its options in that user's configuration
folder, never in the games folder (which a player cannot write, and root must not leave a file in).

usage: e2e_package.py <installed program> <user to run it as>
"""

import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import time

import xdriver as x

# Options a fresh game would never write (the defaults are sound on and animated borders), and a
# high score, so that the file after the run shows the game read this very file.
PLAYER_FILE = (
    "[Options]\r\n"
    "Sound=11\r\n"
    "AniBorders=0\r\n"
    "[HighScores]\r\n"
    "name0=Packaged\r\n"
    "score0=42\r\n"
)


def main(binary, user):
    account = pwd.getpwnam(user)
    home = tempfile.mkdtemp(prefix="tonnix-package-home-")
    os.chmod(home, 0o755)
    config = os.path.join(home, "config")
    scores_dir = os.path.join(config, "tonnix")
    os.makedirs(scores_dir)
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    ini = os.path.join(scores_dir, "TONNIX.INI")
    with open(ini, "w", newline="") as f:
        f.write(PLAYER_FILE)
    for path in (home, config, scores_dir, runtime, ini):
        os.chown(path, account.pw_uid, account.pw_gid)

    beside_program = os.path.join(os.path.dirname(binary), "TONNIX.INI")
    assert not os.path.exists(beside_program), beside_program + " exists before the game ran"

    env = {
        "PATH": "/usr/local/bin:/usr/bin:/bin:/usr/games",
        "HOME": home,
        "XDG_CONFIG_HOME": config,
        "XDG_RUNTIME_DIR": runtime,
        "DISPLAY": os.environ["DISPLAY"],
        "LANG": "C.UTF-8",
        # No sound server for this user: the game keeps its pace without one.
        "PULSE_SERVER": "unix:/nonexistent/tonnix-no-sound",
    }
    # setpriv replaces itself with the game, so the process id is the game's own.
    process = subprocess.Popen(
        ["setpriv", "--reuid=%d" % account.pw_uid, "--regid=%d" % account.pw_gid,
         "--clear-groups", binary],
        cwd=home, env=env)
    try:
        window = x.wait_for(lambda: x.main_window(process.pid), 20, what="the main window")
        time.sleep(0.3)
        board = x.Board(window)
        screen = x.Screen()
        for pad, colour in x.PAD_NORMAL.items():
            got = screen.pixel(*board.pad_point(pad))
            assert got == colour, "pad %d shows %s" % (pad, got)

        x.key("ctrl+x", window=window)
        status = process.wait(timeout=10)
        assert status == 0, "exit status %d" % status

        with open(ini, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        assert re.search(r"^Sound= *11\s*$", text, re.M | re.I) \
            and re.search(r"^AniBorders= *0\s*$", text, re.M | re.I), \
            "the options in the configuration folder were not the ones read:\n" + text
        assert re.search(r"^name0=Packaged", text, re.M | re.I) \
            and re.search(r"^score0= *42\s*$", text, re.M | re.I), "the high score was lost:\n" + text
        assert not os.path.exists(beside_program), "the game wrote " + beside_program
        print("package run: main window shown; options and scores kept in " + ini)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
