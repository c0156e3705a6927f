#!/usr/bin/env bash
# Formats the C++ sources with the project's .clang-format; with --check, only reports the files
# that differ and fails if there are any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    bad=()
    for f in "${files[@]}"; do
        clang-format --style=file "$f" | cmp -s - "$f" || bad+=("$f")
    done
    if ((${#bad[@]})); then
        echo "format: these files differ from .clang-format (run tools/format.sh):" >&2
        printf '  %s\n' "${bad[@]}" >&2
        exit 1
    fi
    echo "format: ${#files[@]} files as .clang-format wants them"
else
    clang-format --style=file -i "${files[@]}"
fi
