#!/usr/bin/env bash
# Installs what is missing, then configures and builds Tonnix in build/. `--target NAME` builds
# only that target and what it needs; other arguments go to CMake's configuration step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
configure=()
targets=()
while (($#)); do
    case $1 in
    --target)
        targets+=(--target "${2:?--target needs a name}")
        shift 2
        ;;
    *)
        configure+=("$1")
        shift
        ;;
    esac
done
bash "$root/tools/setup.sh"
# Clang builds the project in two thirds of GCC's time. CXX names another compiler for a new
# build folder; a folder keeps the compiler it was configured with.
export CXX="${CXX:-clang++}"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >/dev/null
cmake --build "$root/build" -j"$(nproc)" "${targets[@]}"
