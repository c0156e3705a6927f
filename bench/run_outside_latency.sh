#!/usr/bin/env bash
# Builds nothing: plays whole games on the real program of an existing build, from outside, on a
# private X server and a private PulseAudio with a null sink, and prints how a note and its light
# meet (bench/outside_latency.py says how). With --pipewire the sound server is PipeWire's
# PulseAudio server instead, its graph at 48 kHz as with a desktop's sound card
# (TONNIX_PIPEWIRE_RATE chooses another rate), and its monitor is recorded at that rate
# (TONNIX_RECORD_RATE chooses another, 22050 the clips' own). The servers, the recorder and the
# program are gone when it returns, also after a failure or Ctrl-C.
#
#   bench/run_outside_latency.sh [BUILD_DIR] [--pipewire] [--games N] [--rounds N]
#                                [--quiet SECONDS] [--seed N] [--start click|key]
#                                [--events]   (every note as measured)
#                                (default BUILD_DIR: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../build
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    build=$1
    shift
fi
sound_server=()
if [ "${1:-}" = --pipewire ]; then
    sound_server=(--pipewire)
    export TONNIX_PIPEWIRE_RATE=${TONNIX_PIPEWIRE_RATE:-48000}
    # The monitor at the graph's rate: a recorder that resampled it would add its own delay.
    export TONNIX_RECORD_RATE=${TONNIX_RECORD_RATE:-$TONNIX_PIPEWIRE_RATE}
    shift
fi
program="$build/tonnix"
[ -x "$program" ] || { echo "run_outside_latency: $program not built (cmake --build $build --target tonnix)" >&2; exit 1; }
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "run_outside_latency: $tool not found (tools/setup.sh)" >&2; exit 1; }
done

# Everything temporary goes in here, so that even a run cut off in the middle of an X call (where
# Xlib ends the process at once) leaves nothing of the program's copy behind.
work=$(mktemp -d "${TMPDIR:-/tmp}/tonnix-outside.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
status=0
TMPDIR=$work bash "$here/../tests/ui/with_private_pulse.sh" "${sound_server[@]}" \
    bash "$here/../tests/e2e/run-on-xvfb.sh" "$here/outside_latency.py" "$program" "$@" || status=$?
exit "$status"
