#!/usr/bin/env bash
# Installs what is missing, builds Tonnix and runs the whole test suite: the rules once more
# under AddressSanitizer and UndefinedBehaviorSanitizer, then every test of the full build
# (window tests offscreen, sound tests on a private PulseAudio, end-to-end tests on a private X
# server, the installation check).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"

echo "== rules under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTONNIX_CORE_ONLY=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
cmake --build "$root/build-sanitize" -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure

echo "== the full build"
bash "$root/tools/build.sh"
ctest --test-dir "$root/build" --output-on-failure
