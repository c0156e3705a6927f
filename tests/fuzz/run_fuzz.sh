#!/usr/bin/env bash
# Runs one fuzz target for a while from the committed corpus and says what it found.
#
#   tests/fuzz/run_fuzz.sh FUZZER SEED_CORPUS WORK_DIR SECONDS [keep]
#
# New inputs go to WORK_DIR/corpus (emptied first, unless "keep": a long run then goes on from
# where the last one ended), an input that fails to WORK_DIR/crash-..., which FUZZER replays:
# `FUZZER WORK_DIR/crash-...`. The source tree is never written.
set -euo pipefail
[ $# -ge 4 ] || { sed -n '2,9p' "$0" >&2; exit 2; }
fuzzer=$1 seeds=$2 work=$3 seconds=$4 keep=${5:-}
[ -x "$fuzzer" ] || { echo "run_fuzz: $fuzzer is not built" >&2; exit 1; }
[ -d "$seeds" ] || { echo "run_fuzz: no corpus at $seeds" >&2; exit 1; }
[ "$keep" = keep ] || rm -rf "$work/corpus"
mkdir -p "$work/corpus"

# No single allocation of a clip or a settings file comes near 64 MB; a forged header that asks
# for more is a fault, not an out-of-memory at some later time.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The settings files of the run, in memory where there is room; gone however the run ends.
files=$(mktemp -d "$([ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/tonnix-fuzz.XXXXXX")
trap 'rm -rf "$files"' EXIT
status=0
TONNIX_FUZZ_FOLDER=$files "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds" 2>"$work/log" \
    || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/log" >&2
    echo "run_fuzz: $(basename "$fuzzer") failed; the input: $(ls -t "$work"/crash-* "$work"/leak-* \
        "$work"/timeout-* "$work"/oom-* 2>/dev/null | head -n 1)" >&2
    exit 1
fi
# The figures: inputs tried, time, what the corpus covers.
grep -E '^Done|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$work/log" || true
grep -E '#[0-9]+[[:space:]]+DONE' "$work/log" | tail -n 1 || true
echo "corpus: $(find "$work/corpus" -type f | wc -l) inputs of $(basename "$fuzzer")"
