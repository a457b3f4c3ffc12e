#!/usr/bin/env bash
# Installs the Debian packages the project needs, when some are missing.
# As root it runs apt-get itself; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev zlib1g-dev
    clang libclang-rt-14-dev llvm clang-format-15 shellcheck
    fonts-liberation xvfb xauth xdotool x11-utils libx11-dev imagemagick pngquant optipng
    dbus-daemon at-spi2-core python3-pyatspi xclip openbox libreadline8
    libhunspell-dev hunspell-cs hunspell hunspell-tools
    hyperfine ripgrep time file unzip strace sdcv dictd dict dictzip
    stardict-czech dict-freedict-eng-ces dict-freedict-ces-eng desktop-file-utils appstream dpkg-dev help2man lintian
    bash-completion build-essential debhelper devscripts blhc diffoscope-minimal strip-nondeterminism
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine64 nsis
    gettext locales
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done
# The tools' tests run in a Czech locale as well as in C.UTF-8, so that locale must exist (Debian makes none but
# C.UTF-8 by itself).
czech_locale=yes
locale -a 2>/dev/null | grep -qix 'cs_CZ\.utf-\?8' || czech_locale=

if [ ${#missing[@]} -eq 0 ] && [ -n "$czech_locale" ]; then
    exit 0
fi

make_locale="echo 'cs_CZ.UTF-8 UTF-8' >>/etc/locale.gen && locale-gen"
cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    [ ${#missing[@]} -eq 0 ] || echo "Missing Debian packages: ${missing[*]}" >&2
    [ -n "$czech_locale" ] || echo "Missing locale: cs_CZ.UTF-8" >&2
    echo "Install them as root with:" >&2
    [ ${#missing[@]} -eq 0 ] || echo "  $cmd" >&2
    [ -n "$czech_locale" ] || echo "  $make_locale" >&2
    exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [ -z "$czech_locale" ]; then
    # Debian's /etc/locale.gen lists it commented out; locale-gen makes every line that is not.
    grep -q '^cs_CZ\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'cs_CZ.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen
fi
