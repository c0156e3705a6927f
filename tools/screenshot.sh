#!/usr/bin/env bash
# Takes the README screenshot: starts Tonnix on a private X server, captures its main window and
# writes docs/screenshot.png.
#
# usage: tools/screenshot.sh [path to the built tonnix]   (default: build/tonnix)
#
# The program runs from a private copy in a temporary folder, so the TONNIX.INI it writes beside
# itself lands there and the picture shows the default options, not those of whoever builds it.
set -euo pipefail

# Runs on the private display: start the game, wait for the main window at its full width,
# capture it, then ask the game to quit through its own Exit command (Ctrl+X) so that it shuts
# down as it would for a player.
capture() {
    local work=$1 pid window="" width=0 geometry
    cd "$work"
    # Without a window manager there is nobody to hand out focus, and the corner animation
    # keeps repainting: both are fine for a still picture.
    ./tonnix >"$work/tonnix.log" 2>&1 &
    pid=$!

    # The splash comes first for a second; the main window follows. 20 s covers a slow machine.
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || { echo "screenshot: tonnix ended early" >&2; cat "$work/tonnix.log" >&2; return 1; }
        window=$(xdotool search --onlyvisible --name '^Tonnix$' 2>/dev/null | head -n1 || true)
        if [ -n "$window" ]; then
            geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null || true)
            width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
            [ "$width" = 475 ] && break
        fi
        sleep 0.1
    done
    if [ "$width" != 475 ]; then
        echo "screenshot: no main window 475 pixels wide appeared (last width: ${width:-none})" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi

    # Let the first paint of the board and the corner patches reach the screen.
    sleep 1
    import -window "$window" "$work/screenshot.png"

    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+x 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "screenshot: tonnix did not quit on Ctrl+X; ending it" >&2
        kill "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}

# xvfb-run starts its command through /bin/sh, which drops exported shell functions, so the part
# that runs on the private display is this same script called back with --capture.
if [ "${1:-}" = --capture ]; then
    capture "$2"
    exit
fi

root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/tonnix}
output=$root/docs/screenshot.png

[ -x "$program" ] || { echo "screenshot: $program is not a built program (tools/build.sh)" >&2; exit 1; }
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null ||
        { echo "screenshot: $tool is missing (tools/setup.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tonnix-screenshot.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/tonnix"
help_page=$(dirname "$program")/tonnix-help.html
[ ! -f "$help_page" ] || cp "$help_page" "$work/"

xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --capture "$work"

[ -s "$work/screenshot.png" ] || { echo "screenshot: no picture was taken" >&2; exit 1; }
mkdir -p "$root/docs"
cp "$work/screenshot.png" "$output"
echo "screenshot: wrote $output ($(identify -format '%wx%h' "$output"))"
