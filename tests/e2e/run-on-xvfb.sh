#!/usr/bin/env bash
# Runs one end-to-end script (a .py file) against the real program, or one test program, on a
# private X server. The server picks a free display number itself (-displayfd), so several of
# these can run side by side. TONNIX_XVFB_SCREEN sets the screen (default 1024x768x24).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"

dir=$(mktemp -d "${TMPDIR:-/tmp}/tonnix-xvfb.XXXXXX")
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "${TONNIX_XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 &
server_pid=$!
read -r -t 20 number <"$dir/display" || { echo "run-on-xvfb: Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
case $1 in
*.py) python3 "$@" ;;
*) "$@" ;;
esac
