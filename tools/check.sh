#!/usr/bin/env bash
# Installs what is missing, builds Tonnix and runs the whole test suite: the rules (also under
# AddressSanitizer and UndefinedBehaviorSanitizer), the windows offscreen, the sound output on a
# private PulseAudio, the real program on private X servers, the installation and the Debian
# package. Tests that only wait run side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"

echo "== layout and format"
if grep -rn '#include "ui/\|#include "app/' "$root/core"; then
    echo "check: the rules library must not include the windows" >&2
    exit 1
fi
bash "$root/tools/format.sh" --check

echo "== build"
bash "$root/tools/build.sh" -DTONNIX_SANITIZE_CORE=ON

echo "== tests"
# Most tests wait on timers, sound and X servers rather than compute, so four times as many run at
# once as there are cores.
jobs=$(($(nproc) * 4))
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -j "$jobs"
