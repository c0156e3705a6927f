#!/usr/bin/env bash
# Installs a built tree into a throw-away prefix and checks that every installed file is where
# menus, software centres, icon themes and man look for it, and that the desktop entry and the
# AppStream description pass their validators.
#
# usage: check_install.sh <build dir> [app id]
set -euo pipefail

build_dir=${1:?usage: check_install.sh <build dir> [app id]}
app_id=${2:-example.norvane.Tonnix}

for tool in cmake desktop-file-validate appstreamcli man; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/setup.sh)" >&2; exit 1; }
done

[ -f "$build_dir/cmake_install.cmake" ] || { echo "FAIL: $build_dir is not a configured build" >&2; exit 1; }
# cmake --install records what it installed in the build directory's install_manifest.txt.
[ -w "$build_dir" ] || [ -w "$build_dir/install_manifest.txt" ] || { echo "FAIL: $build_dir is not writable by $(id -un)" >&2; exit 1; }

prefix=$(mktemp -d "${TMPDIR:-/tmp}/tonnix-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

# The validators and the install may want a writable home and cache; keep them off the user's.
export HOME="$prefix/home" XDG_CACHE_HOME="$prefix/cache"
mkdir -p "$HOME" "$XDG_CACHE_HOME"

cmake --install "$build_dir" --prefix "$prefix/usr" >"$prefix/install.log" 2>&1 || {
    cat "$prefix/install.log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

desktop_file="$prefix/usr/share/applications/$app_id.desktop"
metainfo_file="$prefix/usr/share/metainfo/$app_id.metainfo.xml"

icon_sizes=(16 24 32 48 64 128 256)
expected=(
    "bin/tonnix"
    "share/tonnix/tonnix-help.html"
    "share/tonnix/tonnix-help.de.html"
    "share/tonnix/tonnix-help.fr.html"
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    "share/man/man6/tonnix.6.gz"
)
for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done

for rel in "${expected[@]}"; do
    [ -s "$prefix/usr/$rel" ] || fail "$rel is missing or empty"
done
[ ! -e "$prefix/usr/bin/tonnix" ] || [ -x "$prefix/usr/bin/tonnix" ] || fail "bin/tonnix is not executable"
# The games folder and the Debian changelog are the Debian package's alone.
for rel in games share/doc/tonnix; do
    [ ! -e "$prefix/usr/$rel" ] || fail "a plain install made $rel, which only the Debian package has"
done

# The manual page reads without complaint from man.
if [ -s "$prefix/usr/share/man/man6/tonnix.6.gz" ]; then
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/usr/share/man/man6/tonnix.6.gz" 2>&1 >/dev/null) ||
        fail "man cannot show tonnix.6"
    [ -z "$out" ] || { echo "$out"; fail "man warns about tonnix.6"; }
    # The keys' table as a reader sees it: three columns on every line.
    page=$(LC_ALL=C.UTF-8 MANWIDTH=120 man -E UTF-8 -l "$prefix/usr/share/man/man6/tonnix.6.gz" 2>/dev/null | col -bx)
    for row in 'Pad +Keypad +Letters' 'red, top left +7 +Q' 'blue, top right +9 +W' \
        'green, bottom left +1 +A' 'yellow, bottom right +3 +S'; do
        pattern="^ +$row *\$"
        grep -qE "$pattern" <<<"$page" || fail "the manual page's keys table lacks a line like '$row'"
    done
fi

# The scalable icon is an SVG drawing.
svg="$prefix/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
if [ -s "$svg" ]; then
    grep -q '<svg[^>]*viewBox=' "$svg" || fail "$app_id.svg is not an SVG drawing with a viewBox"
fi

# An icon of the wrong size in a size folder is scaled by the theme and looks blurred.
for size in "${icon_sizes[@]}"; do
    icon="$prefix/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -s "$icon" ] || continue
    # PNG: width and height are the big-endian words at bytes 16 and 20 of the IHDR chunk.
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$icon is ${w}x${h}, not ${size}x${size}"
done

# The entry must start the installed program by name and show the installed icon.
if [ -s "$desktop_file" ]; then
    grep -qx 'Exec=tonnix' "$desktop_file" || fail "the desktop entry does not run 'tonnix'"
    grep -qx "Icon=$app_id" "$desktop_file" || fail "the desktop entry's icon is not $app_id"
    # Errors fail the validator; a warning (a deprecated key) is a fault of ours just as well.
    # Hints only suggest and are shown without failing.
    status=0
    out=$(desktop-file-validate "$desktop_file" 2>&1) || status=$?
    [ -z "$out" ] || echo "$out"
    if [ "$status" -ne 0 ] || grep -q ': \(error\|warning\): ' <<<"$out"; then
        fail "desktop-file-validate found errors or warnings in $app_id.desktop"
    fi
fi

if [ -s "$metainfo_file" ]; then
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo_file" ||
        fail "the metainfo does not launch $app_id.desktop"
    # The validator fails on errors and warnings; infos and pedantic notes pass.
    status=0
    out=$(appstreamcli validate --no-net --no-color "$metainfo_file" 2>&1) || status=$?
    echo "$out"
    if [ "$status" -ne 0 ] || grep -q '^[EW]: ' <<<"$out"; then
        fail "appstreamcli validate found errors or warnings in $app_id.metainfo.xml"
    fi
fi

if ((failures)); then
    echo "install check: $failures failure(s)" >&2
    exit 1
fi
echo "install check: all files installed and valid"
