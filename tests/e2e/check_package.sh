#!/usr/bin/env bash
# Builds the Debian package from a built tree and takes it through its life on this machine:
# its name, fields and contents, the same bytes from a second run; lintian finds no errors;
# `apt-get install ./tonnix_*.deb` installs it from the packages already here; the installed game, started by an ordinary user
# on a private X server, shows its window and keeps its files in that user's configuration
# folder; `apt-get remove` takes away every file it installed.
#
# It installs into the system, so it needs root; without root it is skipped (exit 77).
#
# usage: check_package.sh <build dir> <app id>
set -euo pipefail

build_dir=${1:?usage: check_package.sh <build dir> <app id>}
app_id=${2:?usage: check_package.sh <build dir> <app id>}
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root; run the tests as root to check the package"
    exit 77
fi
for tool in cpack dpkg-deb dpkg-shlibdeps apt-get lintian setpriv Xvfb python3 xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/setup.sh)" >&2; exit 1; }
done
[ -f "$build_dir/CPackConfig.cmake" ] || { echo "FAIL: $build_dir is not a configured build" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tonnix-package.XXXXXX")
chmod 755 "$work"
installed_by_us=0
cleanup() {
    # What runs beside the script (the second cpack, lintian) ends with it.
    kill $(jobs -p) 2>/dev/null || true
    wait 2>/dev/null || true
    if ((installed_by_us)); then
        "${apt_quiet[@]}" remove tonnix >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Runs a command quietly, showing its output only when it fails.
quietly() {
    local log="$work/step.log"
    "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}
# apt sees no package source at all, only the packages installed here and the package itself:
# nothing can come from the network, a dependency this machine lacks fails the install instead of
# being downloaded, and apt need not read the package lists (a few seconds of each run).
mkdir -p "$work/lists/partial"
apt_local=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$work/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
# Another apt run (a set-up in progress) holds the lock for a while; wait for it.
apt_quiet=(env DEBIAN_FRONTEND=noninteractive apt-get "${apt_local[@]}" -y -qq -o Dpkg::Use-Pty=0
    -o DPkg::Lock::Timeout=120)

# A package left by an earlier run would hide what this one installs.
if dpkg-query -W -f='${Status}' tonnix 2>/dev/null | grep -q 'install ok installed'; then
    quietly "${apt_quiet[@]}" remove tonnix || { echo "FAIL: cannot remove the installed tonnix" >&2; exit 1; }
fi

# --- the package ---------------------------------------------------------------------------
# The same sources give the same package: a second run beside the first makes the same bytes.
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/again" >"$work/again.log" 2>&1 &
second_cpack=$!
quietly cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" ||
    { echo "FAIL: cpack -G DEB failed" >&2; exit 1; }
wait "$second_cpack" || { cat "$work/again.log" >&2; echo "FAIL: the second cpack -G DEB failed" >&2; exit 1; }
shopt -s nullglob
debs=("$work"/out/tonnix_*.deb)
shopt -u nullglob
[ "${#debs[@]}" -eq 1 ] || { echo "FAIL: expected one tonnix_*.deb, found: ${debs[*]:-none}" >&2; exit 1; }
deb=${debs[0]}
first_sum=$(sha256sum <"$deb")
second_sum=$(sha256sum <"$work/again/$(basename "$deb")")
[ "$first_sum" = "$second_sum" ] ||
    fail "two cpack runs gave different packages: ${first_sum%% *} and ${second_sum%% *}"
# lintian reads the package while it is installed and run; its verdict comes after those.
lintian --no-cfg --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 &
lintian_pid=$!
arch=$(dpkg --print-architecture)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "tonnix_${version}_${arch}.deb" ] ||
    fail "the package is named $(basename "$deb"), not tonnix_${version}_${arch}.deb"
[ "$(dpkg-deb -f "$deb" Package)" = tonnix ] || fail "the package is not named tonnix"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package is not for $arch"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in the games section"
depends=$(dpkg-deb -f "$deb" Depends)
# Computed from the program's libraries: the C library, Qt's widgets and the sound server's client;
# and the fonts the windows are laid out for.
for lib in libc6 libqt6widgets6 libpulse0 fonts-liberation; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# Qt links the OpenGL libraries into every program; the game calls neither.
for lib in libglx0 libopengl0; do
    ! grep -q "\b$lib\b" <<<"$depends" || fail "Depends names $lib, which the program does not use: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q '\bqt6-wayland\b' <<<"$recommends" || fail "Recommends lacks qt6-wayland: $recommends"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' >"$work/contents"
expected=(
    /usr/games/tonnix
    /usr/share/tonnix/tonnix-help.html
    "/usr/share/applications/$app_id.desktop"
    "/usr/share/metainfo/$app_id.metainfo.xml"
    "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    /usr/share/man/man6/tonnix.6.gz
    /usr/share/doc/tonnix/copyright
    /usr/share/doc/tonnix/changelog.Debian.gz
)
for size in 16 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for path in "${expected[@]}"; do
    grep -qx -- "$path" "$work/contents" || fail "the package lacks $path"
done
! grep -q '^/usr/bin/' "$work/contents" || fail "the package puts the program in /usr/bin as well"

# --- installed from the packages already on the machine -------------------------------------
# Every dependency must be on the machine already: a dry run first, to say so plainly.
if ! plan=$(apt-get "${apt_local[@]}" -s --no-install-recommends install "$deb" 2>&1); then
    echo "FAIL: the package needs packages this machine lacks (tools/setup.sh):" >&2
    grep -E 'Depends|^E:' <<<"$plan" >&2 || echo "$plan" >&2
    exit 1
fi
installed_by_us=1
quietly "${apt_quiet[@]}" --no-install-recommends install "$deb" ||
    { echo "FAIL: apt-get install $deb failed" >&2; exit 1; }
dpkg-query -W -f='${Status}' tonnix | grep -q 'install ok installed' || fail "tonnix is not installed"
dpkg -L tonnix >"$work/installed"
: >"$work/installed-files"
while read -r path; do
    [ -d "$path" ] && [ ! -L "$path" ] || echo "$path" >>"$work/installed-files"
done <"$work/installed"
[ -x /usr/games/tonnix ] || fail "/usr/games/tonnix is not an installed program"

# The game as a player starts it: an ordinary user, not root, whose games folder is read-only.
"$here/run-on-xvfb.sh" "$here/e2e_package.py" /usr/games/tonnix nobody ||
    fail "the installed game did not run as expected"

# Root, who may write into /usr/games, keeps the file in root's configuration folder too: a file
# left in /usr would outlive the package and become the next player's options and scores.
touch "$work/before-root-run"
"$here/run-on-xvfb.sh" "$here/e2e_package.py" /usr/games/tonnix root ||
    fail "the installed game did not run as expected for root"
left_in_usr=$(find /usr -xdev -newer "$work/before-root-run" -name 'TONNIX.INI*' 2>/dev/null || true)
if [ -n "$left_in_usr" ]; then
    fail "the installed game, run by root, wrote into /usr: $left_in_usr"
    # Removed here, since the package never will: the next run would find it in its way.
    find /usr -xdev -newer "$work/before-root-run" -name 'TONNIX.INI*' -delete 2>/dev/null || true
fi

# lintian: errors fail, and so does a program built without Debian's hardening (tags of the
# info level); the other warnings and infos are printed for the record.
lintian_status=0
wait "$lintian_pid" || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
if [ "$lintian_status" -ne 0 ] || grep -q '^E: ' "$work/lintian.log"; then
    fail "lintian reports errors"
fi
! grep -q '^[EWI]: tonnix: hardening-' "$work/lintian.log" || fail "lintian finds the program not hardened"

# --- removed without a trace ----------------------------------------------------------------
quietly "${apt_quiet[@]}" remove tonnix || { echo "FAIL: apt-get remove tonnix failed" >&2; exit 1; }
installed_by_us=0
while read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then fail "$path is left after removal"; fi
done <"$work/installed-files"
# A folder may stay only when another package or other files still use it.
while read -r path; do
    [ -d "$path" ] || continue
    [ -n "$(ls -A "$path")" ] || dpkg -S "$path" >/dev/null 2>&1 || fail "the empty folder $path is left after removal"
done <"$work/installed"

if ((failures)); then
    echo "package check: $failures failure(s)" >&2
    exit 1
fi
echo "package check: $(basename "$deb") built, lintian-clean of errors, installed, run and removed"
