#!/usr/bin/env bash
# Formats the C++ sources with the project's .clang-format; with --check, only reports the files
# that differ and fails if there are any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    # One clang-format for all files: it names each file that differs in a warning of its own.
    if ! out=$(clang-format --style=file --dry-run "${files[@]}" 2>&1); then
        printf '%s\n' "$out" >&2
        echo "format: clang-format failed" >&2
        exit 1
    fi
    mapfile -t bad < <(printf '%s\n' "$out" \
        | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' \
        | sort -u)
    if ((${#bad[@]})); then
        echo "format: these files differ from .clang-format (run tools/format.sh):" >&2
        printf '  %s\n' "${bad[@]}" >&2
        exit 1
    fi
    echo "format: ${#files[@]} files as .clang-format wants them"
else
    clang-format --style=file -i "${files[@]}"
fi
