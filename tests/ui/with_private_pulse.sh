#!/usr/bin/env bash
# Runs a command against a private PulseAudio server with one null sink, while the sink's monitor
# is recorded. The command finds the server through PULSE_SERVER and the recording (raw signed
# 16-bit little-endian mono at 22050 Hz, growing as it is made) through TONNIX_MONITOR_RECORDING.
# TONNIX_PULSE_PID is the server's process (for its CPU time); TONNIX_PULSE_RESTART names a
# script that starts the server again after the command has ended it (without the recorder).
# Nothing of the user's own sound setup is touched: every path points into a temporary directory
# that is removed at the end, together with the server and the recorder.
#
#   with_private_pulse.sh COMMAND [ARGS...]
set -euo pipefail

for tool in pulseaudio parec pactl; do
    command -v "$tool" >/dev/null || { echo "with_private_pulse: $tool not found" >&2; exit 1; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/tonnix-pulse.XXXXXX")
server_pid=
recorder_pid=

cleanup() {
    [ -n "$recorder_pid" ] && kill "$recorder_pid" 2>/dev/null && wait "$recorder_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    if [ -s "$dir/restarted.pid" ]; then
        restarted=$(cat "$dir/restarted.pid")
        kill "$restarted" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$restarted" 2>/dev/null || break; sleep 0.05; done
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$dir/home" "$dir/runtime" "$dir/state"
chmod 700 "$dir/runtime"
export HOME="$dir/home"
export XDG_RUNTIME_DIR="$dir/runtime"
export XDG_CONFIG_HOME="$dir/home/.config"
export PULSE_RUNTIME_PATH="$dir/runtime/pulse"
export PULSE_STATE_PATH="$dir/state"
export PULSE_SERVER="unix:$dir/native"
# No cookie file is read or written: the socket is private to this directory and anonymous.
export PULSE_COOKIE="$dir/cookie"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

# As root, pulseaudio only warns that it is meant for a user session; --system=false keeps it
# one. -n skips the default configuration, so exactly these two modules are loaded.
server=(pulseaudio -n --daemonize=no --exit-idle-time=-1 --system=false
    --use-pid-file=false --log-target=stderr --log-level=error
    -L "module-null-sink sink_name=tonnix_test rate=22050 channels=1"
    -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native")
"${server[@]}" 2>"$dir/server.log" &
server_pid=$!
export TONNIX_PULSE_PID=$server_pid

export TONNIX_PULSE_RESTART="$dir/restart-server.sh"
{
    echo '#!/usr/bin/env bash'
    printf '%q ' "${server[@]}"
    printf '2>>%q &\n' "$dir/server.log"
    printf 'echo $! >%q\n' "$dir/restarted.pid"
} >"$TONNIX_PULSE_RESTART"

for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    sleep 0.05
done
pactl info >/dev/null 2>&1 || { echo "with_private_pulse: server did not start" >&2; exit 1; }
pactl set-default-sink tonnix_test
# Named, not left to follow the default sink: otherwise a test that makes another sink the
# default takes the recorder along, and this sink, with nobody asking for a short period, runs
# up to 2 s ahead of the clock until long after the recorder is back.
pactl set-default-source tonnix_test.monitor

export TONNIX_MONITOR_RECORDING="$dir/monitor.raw"
parec --device=tonnix_test.monitor --format=s16le --rate=22050 --channels=1 --raw \
    --latency-msec=10 >"$TONNIX_MONITOR_RECORDING" 2>"$dir/recorder.log" &
recorder_pid=$!

# The recording runs once bytes arrive; the command may rely on it from its first line.
for _ in $(seq 100); do
    [ -s "$TONNIX_MONITOR_RECORDING" ] && break
    kill -0 "$recorder_pid" 2>/dev/null || { cat "$dir/recorder.log" >&2; exit 1; }
    sleep 0.05
done
[ -s "$TONNIX_MONITOR_RECORDING" ] || { echo "with_private_pulse: recorder got no data" >&2; exit 1; }

status=0
"$@" || status=$?
exit "$status"
