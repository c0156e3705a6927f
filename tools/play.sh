#!/usr/bin/env bash
# Installs what is missing, builds Tonnix and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/build.sh"
exec "$root/build/tonnix"
