#!/usr/bin/env bash
# Runs a command against a private sound server with one null sink, while the sink's monitor is
# recorded. The server is PulseAudio, or with --pipewire PipeWire with its PulseAudio server
# (pipewire-pulse) and its session manager, as most desktops run today; either way the command
# reaches it through libpulse. The command finds the server through PULSE_SERVER and the
# recording (raw signed 16-bit little-endian mono at 22050 Hz, growing as it is made) through
# TONNIX_MONITOR_RECORDING. TONNIX_PULSE_PID is the server's process (for its CPU time; under
# PipeWire the PulseAudio server's, the graph runs in TONNIX_PIPEWIRE_PID); TONNIX_PULSE_RESTART
# names a script that starts PulseAudio again after the command has ended it (without the
# recorder; not offered under PipeWire). TONNIX_SOUND_SERVER says which server runs.
# PipeWire runs its graph at 22050 Hz, so that the null sink passes the game's samples through
# unchanged as PulseAudio's does; TONNIX_PIPEWIRE_RATE chooses another rate (48000, as a
# desktop's sound card, for the latency benchmark), at which samples are resampled.
# Nothing of the user's own sound setup is touched: every path points into a temporary directory
# that is removed at the end, together with the servers, their session bus and the recorder.
#
#   with_private_pulse.sh [--pipewire] COMMAND [ARGS...]
set -euo pipefail

server=pulseaudio
if [ "${1:-}" = --pipewire ]; then
    server=pipewire
    shift
fi
tools=(parec pactl)
if [ "$server" = pipewire ]; then
    tools+=(pipewire pipewire-pulse wireplumber dbus-daemon)
else
    tools+=(pulseaudio)
fi
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "with_private_pulse: $tool not found" >&2; exit 1; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/tonnix-pulse.XXXXXX")
server_pid=
recorder_pid=
pipewire_pids=()

# Ends a process of ours, if it still runs, and waits for it.
stop() {
    if kill "$1" 2>/dev/null; then
        wait "$1" 2>/dev/null || true
    fi
}

cleanup() {
    # Everything is tried, whatever has already ended.
    set +e
    [ -n "$recorder_pid" ] && stop "$recorder_pid"
    [ -n "$server_pid" ] && stop "$server_pid"
    # The graph last: its clients first.
    for ((i = ${#pipewire_pids[@]} - 1; i >= 0; i--)); do stop "${pipewire_pids[i]}"; done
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
export XDG_STATE_HOME="$dir/state"
export PULSE_RUNTIME_PATH="$dir/runtime/pulse"
export PULSE_STATE_PATH="$dir/state"
# No cookie file is read or written: the socket is private to this directory and anonymous.
export PULSE_COOKIE="$dir/cookie"
export TONNIX_SOUND_SERVER=$server
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR

# Waits until pactl reaches the server, or fails with the log of the process that died.
wait_for_server() {
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        for pid in "$@"; do
            kill -0 "$pid" 2>/dev/null || { cat "$dir"/*.log >&2; exit 1; }
        done
        sleep 0.05
    done
    echo "with_private_pulse: server did not start" >&2
    cat "$dir"/*.log >&2
    exit 1
}

if [ "$server" = pipewire ]; then
    rate=${TONNIX_PIPEWIRE_RATE:-22050}
    # A session bus of our own: the session manager wants one, and must not meet the user's.
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus" \
        2>"$dir/bus.log" &
    pipewire_pids+=($!)
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"
    for _ in $(seq 100); do [ -S "$dir/bus" ] && break; sleep 0.05; done
    # The graph's clock at one rate only, read from the private configuration folder. PipeWire
    # rounds a period down to a power of two frames: the game's 2.5 ms becomes 32 frames
    # (1.5 ms) at 22050 Hz, and even 64 or 128 frames leave gaps in the sound now and then on
    # a machine busy with builds and tests and without real-time scheduling; so did 256 frames
    # (11.6 ms) about one run in five with eight tests at once on two cores. At 22050 Hz the
    # graph is held to 512 frames (23 ms), so that the tests hear every sample; the latency
    # a desktop at 48 kHz gives is the benchmark's to show (bench/run_outside_latency.sh).
    mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
    {
        echo 'context.properties = {'
        echo "    default.clock.rate = $rate"
        echo "    default.clock.allowed-rates = [ $rate ]"
        [ "$rate" -lt 44100 ] && echo '    default.clock.min-quantum = 512'
        echo '}'
    } >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/tonnix-test.conf"
    export PULSE_SERVER="unix:$dir/runtime/pulse/native"
    pipewire 2>"$dir/pipewire.log" &
    pipewire_pids+=($!)
    export TONNIX_PIPEWIRE_PID=$!
    for _ in $(seq 100); do [ -S "$dir/runtime/pipewire-0" ] && break; sleep 0.05; done
    wireplumber 2>"$dir/wireplumber.log" &
    pipewire_pids+=($!)
    pipewire-pulse 2>"$dir/pipewire-pulse.log" &
    server_pid=$!
    export TONNIX_PULSE_PID=$server_pid
    wait_for_server "${pipewire_pids[@]}" "$server_pid"
    pactl load-module module-null-sink sink_name=tonnix_test rate="$rate" channels=1 >/dev/null
    # The session manager makes a new sink known before it may become the default.
    for _ in $(seq 100); do
        pactl set-default-sink tonnix_test 2>/dev/null \
            && [ "$(pactl get-default-sink)" = tonnix_test ] && break
        sleep 0.05
    done
else
    export PULSE_SERVER="unix:$dir/native"
    # As root, pulseaudio only warns that it is meant for a user session; --system=false keeps
    # it one. -n skips the default configuration, so exactly these two modules are loaded.
    command_line=(pulseaudio -n --daemonize=no --exit-idle-time=-1 --system=false
        --use-pid-file=false --log-target=stderr --log-level=error
        -L "module-null-sink sink_name=tonnix_test rate=22050 channels=1"
        -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native")
    "${command_line[@]}" 2>"$dir/server.log" &
    server_pid=$!
    export TONNIX_PULSE_PID=$server_pid

    export TONNIX_PULSE_RESTART="$dir/restart-server.sh"
    {
        echo '#!/usr/bin/env bash'
        printf '%q ' "${command_line[@]}"
        printf '2>>%q &\n' "$dir/server.log"
        printf 'echo $! >%q\n' "$dir/restarted.pid"
    } >"$TONNIX_PULSE_RESTART"
    wait_for_server "$server_pid"
fi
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
