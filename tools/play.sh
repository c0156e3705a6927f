#!/usr/bin/env bash
# Installs what is missing, builds Tonnix (the game alone, not its tests) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/build.sh" --target tonnix
exec "$root/build/tonnix"
