#!/usr/bin/env bash
# The program's command line, run as from a terminal with no display at all: --help, --help-all
# and --version answer and end with status 0, an unknown option or a stray argument is refused with
# status 2, and Qt's own options are let through. None of them may start the game.
#
# usage: check_command_line.sh <program> <version>
set -uo pipefail

program=${1:?usage: check_command_line.sh <program> <version>}
version=${2:?usage: check_command_line.sh <program> <version>}

work=$(mktemp -d "${TMPDIR:-/tmp}/tonnix-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs the program with the given arguments and no display; sets status, out and err. A program
# that starts the game instead of answering would wait for a display that never comes: the
# time limit ends it.
run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" "$@" \
        >"$work/out" 2>"$work/err" || status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

for option in --version -v; do
    run "$option"
    [ "$status" -eq 0 ] || fail "$option: exit status $status (stderr: $err)"
    [ "$out" = "tonnix $version" ] || fail "$option printed '$out', not 'tonnix $version'"
    [ -z "$err" ] || fail "$option wrote to stderr: $err"
done

for option in --help -h; do
    run "$option"
    [ "$status" -eq 0 ] || fail "$option: exit status $status (stderr: $err)"
    grep -q '^Usage: .*tonnix \[options\]$' <<<"$out" || fail "$option printed no usage line: $out"
    for listed in --help --version; do
        grep -q -- "$listed" <<<"$out" || fail "$option does not list $listed: $out"
    done
    [ -z "$err" ] || fail "$option wrote to stderr: $err"
done

# --help-all keeps --help's promise of Qt's own options; --help leaves them out.
run --help-all
[ "$status" -eq 0 ] || fail "--help-all: exit status $status (stderr: $err)"
for listed in --help --version --platform --style --display --reverse; do
    grep -qE -- "^ *(-[a-z], )?$listed\b" <<<"$out" || fail "--help-all does not list $listed: $out"
done
run --help
grep -q -- '--platform' <<<"$out" && fail "--help lists Qt's options: $out"

# Refused with the reason on stderr and the way to help.
for case in "--bogus|Unknown option 'bogus'" "-x|Unknown option 'x'" \
    "scores.ini|unexpected argument 'scores.ini'"; do
    argument=${case%%|*}
    reason=${case#*|}
    run "$argument"
    [ "$status" -eq 2 ] || fail "$argument: exit status $status, not 2 (stderr: $err)"
    grep -qF "$reason" <<<"$err" || fail "$argument: stderr does not say \"$reason\": $err"
    grep -qF -- "--help" <<<"$err" || fail "$argument: stderr does not point to --help: $err"
    [ -z "$out" ] || fail "$argument wrote to stdout: $out"
done

# Qt's own options, given by a desktop or a user, are not refused.
for arguments in "-platform offscreen --version" "-reverse -style Fusion --version" \
    "--session 1234 --version"; do
    # shellcheck disable=SC2086 # the words are the arguments
    run $arguments
    [ "$status" -eq 0 ] && [ "$out" = "tonnix $version" ] ||
        fail "'$arguments': exit status $status, printed '$out' (stderr: $err)"
done

if ((failures)); then
    echo "command line check: $failures failure(s)" >&2
    exit 1
fi
echo "command line check: help, version, refusals and Qt's options as expected"
