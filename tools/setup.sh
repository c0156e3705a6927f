#!/usr/bin/env bash
# Installs the Debian 12 packages that Tonnix needs to build, run and test.
# This is the one place where the project's dependencies are named.
set -euo pipefail

packages=(
    # build, and the format check of the test command
    cmake ninja-build clang lld pkg-config clang-format
    # the run-time libraries of AddressSanitizer and UndefinedBehaviorSanitizer for the tests
    libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev libpulse-dev
    # the keyboard's layout, to name the pads' keys as the keyboard in use labels them
    libxkbcommon-dev libxkbcommon-x11-dev
    # the X server's event layout, read to tell input another program sent from the player's
    libxcb1-dev
    # the translations: lupdate and lrelease with their CMake functions; Qt's own translations
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    # runtime: fonts and the sound server client
    fonts-dejavu-core fonts-liberation libpulse0
    # asset generators (tools/): the hand-lettered face of the splash picture
    fonts-comic-neue
    # tests: a private X server, input and screenshots, a private sound server
    xvfb xauth xdotool x11-utils imagemagick python3
    # the windows' frames, focus and placement under a real window manager; keyboard layouts
    openbox x11-xkb-utils
    pulseaudio pulseaudio-utils sox
    # a game heard by the Orca screen reader: its speech server and voice, the accessibility
    # bus, and a session bus of the test's own
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng at-spi2-core dbus-daemon
    # the same sound tests on PipeWire's PulseAudio server, most desktops' sound today, in a
    # session bus of their own
    pipewire pipewire-pulse wireplumber dbus
    # validation of the installed desktop files and the manual page
    desktop-file-utils appstream man-db
    # the asset tests render the scalable icon
    qt6-svg-dev
    # the Debian package: cpack's DEB generator with dpkg-shlibdeps, and lintian
    dpkg-dev fakeroot file lintian
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
        sudo_cmd=(sudo)
    fi
    # One line while it works; the package manager's own output only when it fails.
    echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
    log=$(mktemp "${TMPDIR:-/tmp}/tonnix-setup.XXXXXX")
    if ! { "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q \
            && "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
                apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "setup: installing the packages failed" >&2
        exit 1
    fi
    rm -f "$log"
fi
