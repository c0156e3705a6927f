#!/usr/bin/env bash
# Builds nothing: runs each fuzz target of an existing build for a long while, one after the
# other (each keeps a core busy), going on from the corpus the last long run left in
# BUILD_DIR/fuzz-corpus/, and prints what each tried.
#
#   bench/run_fuzz.sh [SECONDS] [BUILD_DIR]     (default: 600 seconds each, build)
#
# The targets are built with Clang when TONNIX_FUZZ is on, as it is with -DTONNIX_SANITIZE_CORE=ON
# (tools/check.sh): cmake --build build --target fuzz_settings_file fuzz_wave_clip
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-600}
build=${2:-$here/../build}
names=(settings_file wave_clip)
for name in "${names[@]}"; do
    [ -x "$build/tests/fuzz/fuzz_$name" ] || {
        echo "run_fuzz: $build/tests/fuzz/fuzz_$name not built" >&2
        exit 1
    }
done
for name in "${names[@]}"; do
    echo "== fuzz_$name, $seconds s"
    bash "$here/../tests/fuzz/run_fuzz.sh" "$build/tests/fuzz/fuzz_$name" \
        "$here/../tests/fuzz/corpus/$name" "$build/fuzz-corpus/$name" "$seconds" keep
done
