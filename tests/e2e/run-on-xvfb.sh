#!/usr/bin/env bash
# Runs one end-to-end script against the real program on a private X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" python3 "$@"
