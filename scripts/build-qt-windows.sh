#!/usr/bin/env bash
# Builds a small static Qt for 64-bit Windows (mingw-w64) from Debian's own qt6-base source, the same version as the
# host's moc, rcc and uic, and installs it into a cache folder that the mingw-ui preset reads:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/lexidor/qt-<version>-mingw-static
# When that folder already holds a finished install with the same options, it does nothing and prints the path.
# Takes about 40 minutes on 2 cores and needs about 3 GB of disk while it builds (103 MB once installed).
#
#   scripts/build-qt-windows.sh            build (or find) the Qt; the last line printed is its path
#   scripts/build-qt-windows.sh --check    only say whether it is there: its path and exit code 0, or exit code 1
#                                          (also while another run is building it)
#   JOBS=1 scripts/build-qt-windows.sh     fewer parallel compilers
#   KEEP_BUILD=1 ...                       keep the source and build folders after a successful install
#   nice -n 5 scripts/build-qt-windows.sh  on a machine shared with other work
#
# Only the modules the window and its tests use are built: Core, Gui, Widgets and Test. Debian's source leaves out
# wintab.h, so tablet events are off; OpenGL is off (and with it the dynamic GL loader, which does not compile
# without it). Direct2D stays on: the Windows platform plugin's DirectWrite font database lives in Qt Gui only
# when it is, and without it the plugin does not link. zlib, libpng, PCRE2, FreeType and HarfBuzz are the copies
# bundled with Qt, so nothing but Windows' own DLLs is needed at run time.
set -euo pipefail
case "$#:${1:-}" in
0: | 1:--check) ;;
*)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac
repo=$(cd "$(dirname "$0")/.." && pwd)

current_stage="start"
fail() {
    echo "build-qt-windows: FAILED at stage: $current_stage" >&2
    [ -n "${log:-}" ] && [ -f "$log" ] && echo "build-qt-windows: the last lines of $log:" >&2 && tail -n 30 "$log" >&2
    exit 1
}
trap fail ERR
stage() { # <description>: names the stage now running, for the progress and the failure message
    current_stage=$1
    printf '==> %s\n' "$1" >&2
}

# The host's Qt (moc, rcc, uic and its CMake files) builds the tools side of the cross build, so the source must
# be exactly its version.
stage "reading the host's Qt version"
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt_version=${host_version%%+*}
qt_version=${qt_version%%-*}

options=(
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_opengl=OFF
    -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=ON
)
# The record of a finished install: the source version and the options. Other options build the Qt again.
record=$(printf 'qt=%s\nsource=qt6-base %s\n' "$qt_version" "$host_version"; printf 'option=%s\n' "${options[@]}")

cache=${XDG_CACHE_HOME:-$HOME/.cache}/lexidor
prefix=$cache/qt-$qt_version-mingw-static
work=$cache/qt-$qt_version-mingw-static.build
marker=$prefix/lexidor-qt-build.txt

# One build at a time: two runs in the same folders break each other (a compiler crash on a half-written
# precompiled header). The lock lives beside the folders, not in them, since a finished build removes its work
# folder; it is held until this script and the build it started end. A second run waits for the first and then
# finds its install; --check does not wait.
mkdir -p "$cache"
exec {lock}>"$cache/qt-$qt_version-mingw-static.lock"
if ! flock -n "$lock"; then
    if [ "${1:-}" = "--check" ]; then
        echo "build-qt-windows: a build of the Qt for Windows into $prefix is running" >&2
        trap - ERR
        exit 1
    fi
    echo "build-qt-windows: another run is building the Qt for Windows into $prefix; waiting for it to end" >&2
    flock "$lock"
fi

if [ -f "$marker" ] && [ "$(cat "$marker")" = "$record" ]; then
    echo "$prefix"
    exit 0
fi
if [ "${1:-}" = "--check" ]; then
    echo "build-qt-windows: no finished Qt for Windows in $prefix" >&2
    trap - ERR
    exit 1
fi

stage "checking the build tools"
for tool in cmake ninja perl x86_64-w64-mingw32-g++-posix dpkg-source; do
    command -v "$tool" >/dev/null || {
        echo "build-qt-windows: $tool is missing; run scripts/setup.sh" >&2
        false
    }
done

stage "finding a deb-src entry for Debian's main archive"
. "$repo/scripts/debian-source.sh"
need_debian_source build-qt-windows

mkdir -p "$work"
log=$work/build.log
echo "build-qt-windows: Qt $qt_version for Windows into $prefix (log: $log)" >&2

source_dir=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n 1)
if [ -z "$source_dir" ] || [ ! -f "$source_dir/CMakeLists.txt" ]; then
    stage "fetching the qt6-base $host_version source with apt-get source"
    rm -rf "$work"/qt6-base-*
    (cd "$work" && apt-get source "qt6-base=$host_version") >>"$log" 2>&1
    source_dir=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n 1)
    [ -n "$source_dir" ]
fi

# A half-written install from an earlier, broken run is removed rather than mixed with the new one.
rm -rf "$prefix"

stage "configuring Qt"
cmake -G Ninja -S "$source_dir" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    "${options[@]}" >>"$log" 2>&1

stage "building Qt (ninja's [done/total] counter follows)"
# Ninja's own progress lines go to the log; one line in 50 is shown here, so the console shows how far it is.
cmake --build "$work/build" --parallel "${JOBS:-$(nproc)}" 2>&1 | tee -a "$log" |
    awk '/^\[[0-9]+\/[0-9]+\]/ { if (++n % 50 == 1) { print $1; fflush() } }' >&2

stage "installing Qt into $prefix"
cmake --install "$work/build" >>"$log" 2>&1

# Programs linked with this Qt carry it, so the package ships its licences: Qt's own texts and Debian's record of
# every part's licence, including the bundled libraries.
stage "installing Qt's licences into $prefix/licenses"
mkdir -p "$prefix/licenses"
cp "$source_dir"/LICENSES/*.txt "$prefix/licenses/"
cp "$source_dir/debian/copyright" "$prefix/licenses/qt6-base.copyright"

stage "recording the finished install"
echo "$record" >"$marker"
if [ -z "${KEEP_BUILD:-}" ]; then
    rm -rf "$work"
fi
trap - ERR
echo "$prefix"
