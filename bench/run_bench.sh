#!/usr/bin/env bash
# Builds nothing: runs the pacing benchmark of an existing build against a private PulseAudio
# with a null sink whose monitor is recorded, on the offscreen platform.
#
#   bench/run_bench.sh [BUILD_DIR]     (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
bench="$build/bench/bench_pacing"
[ -x "$bench" ] || { echo "run_bench: $bench not built (cmake --build $build --target bench_pacing)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
exec bash "$here/../tests/ui/with_private_pulse.sh" "$bench"
