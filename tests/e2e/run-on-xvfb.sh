#!/usr/bin/env bash
# Runs one end-to-end script (a .py file) against the real program, or one test program, on a
# private X server. The server picks a free display number itself (-displayfd), so several of
# these can run side by side. TONNIX_XVFB_SCREEN sets the screen (default 1024x768x24).
# TONNIX_XVFB_WM=openbox starts that window manager on the server first, so that windows get the
# frames, focus and placement a desktop gives them; the script runs once it manages the screen.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"

dir=$(mktemp -d "${TMPDIR:-/tmp}/tonnix-xvfb.XXXXXX")
server_pid=
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkfifo "$dir/display"
# -noreset: a keyboard layout a test sets stays when the last client before the program leaves.
Xvfb -displayfd 3 -screen 0 "${TONNIX_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
    3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 &
server_pid=$!
read -r -t 20 number <"$dir/display" || { echo "run-on-xvfb: Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
case ${TONNIX_XVFB_WM:-} in
"") ;;
openbox)
    # Its stock settings, not those of whoever runs the tests.
    XDG_CONFIG_HOME="$dir/wm-config" openbox --sm-disable >"$dir/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        { echo "run-on-xvfb: openbox did not start" >&2; cat "$dir/wm.log" >&2; exit 1; }
    ;;
*) echo "run-on-xvfb: unknown window manager $TONNIX_XVFB_WM" >&2; exit 2 ;;
esac
case $1 in
# Debian's own Python, which tools/setup.sh installs: a version manager's python3 first on the
# PATH is a shim that can take most of a second to start.
*.py) /usr/bin/python3 "$@" ;;
*) "$@" ;;
esac
