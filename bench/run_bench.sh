#!/usr/bin/env bash
# Builds nothing: runs the pacing and sound benchmarks of an existing build against a private
# PulseAudio with a null sink whose monitor is recorded, on the offscreen platform, then the
# long-play memory benchmark.
#
#   bench/run_bench.sh [BUILD_DIR]     (default: build)
#
# The same figures for a note and its light, from outside the real program (target tonnix) as a
# player meets them, on a private X server as well: bench/run_outside_latency.sh [BUILD_DIR].
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
export QT_QPA_PLATFORM=offscreen
for name in bench_pacing bench_sound_latency bench_long_play; do
    bench="$build/bench/$name"
    [ -x "$bench" ] || { echo "run_bench: $bench not built (cmake --build $build --target $name)" >&2; exit 1; }
done
for name in bench_pacing bench_sound_latency; do
    bash "$here/../tests/ui/with_private_pulse.sh" "$build/bench/$name"
    echo
done
# 500 games on the fake clock, without a sound server: the fake clock starts a game's notes
# within milliseconds, far faster than any server plays them, and the stream's unsent notes
# would be what is measured.
PULSE_SERVER=unix:/nonexistent/tonnix-no-sound "$build/bench/bench_long_play"
