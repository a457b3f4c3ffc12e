#!/usr/bin/env bash
# Builds a static Hunspell for 64-bit Windows (mingw-w64) from Debian's own hunspell source, the version of the
# host's libhunspell-dev, into a cache folder that the mingw presets read:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/lexidor/hunspell-mingw-static   (include/hunspell, lib, licenses)
# When that folder already holds a finished build of the same source, it does nothing and prints the path.
# Takes about a minute on 2 cores; only the library is built, not Hunspell's programs.
#
#   scripts/build-hunspell-windows.sh           build (or find) it; the last line printed is its path
#   scripts/build-hunspell-windows.sh --check   only say whether it is there: its path and status 0, or status 1
set -euo pipefail
case "$#:${1:-}" in
0: | 1:--check) ;;
*)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac
repo=$(cd "$(dirname "$0")/.." && pwd)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/lexidor
prefix=$cache/hunspell-mingw-static
work=$cache/hunspell-mingw-static.build
marker=$prefix/lexidor-hunspell-build.txt

host_version=$(dpkg-query -W -f='${Version}' libhunspell-dev 2>/dev/null || true)
if [ -z "$host_version" ]; then
    echo "build-hunspell-windows: libhunspell-dev is not installed; run scripts/setup.sh" >&2
    exit 1
fi
record="source=hunspell $host_version"

mkdir -p "$cache"
exec {lock}>"$cache/hunspell-mingw-static.lock"
if ! flock -n "$lock"; then
    if [ "${1:-}" = "--check" ]; then
        echo "build-hunspell-windows: a build into $prefix is running" >&2
        exit 1
    fi
    echo "build-hunspell-windows: another run is building into $prefix; waiting for it to end" >&2
    flock "$lock"
fi
if [ -f "$marker" ] && [ "$(cat "$marker")" = "$record" ]; then
    echo "$prefix"
    exit 0
fi
if [ "${1:-}" = "--check" ]; then
    echo "build-hunspell-windows: no finished Hunspell for Windows in $prefix" >&2
    exit 1
fi

log=$work/build.log
fail() {
    echo "build-hunspell-windows: FAILED; the last lines of $log:" >&2
    tail -n 30 "$log" >&2 || true
    exit 1
}
for tool in x86_64-w64-mingw32-g++-posix make dpkg-source; do
    command -v "$tool" >/dev/null || {
        echo "build-hunspell-windows: $tool is missing; run scripts/setup.sh" >&2
        exit 1
    }
done
. "$repo/scripts/debian-source.sh"
need_debian_source build-hunspell-windows

rm -rf "$work" "$prefix"
mkdir -p "$work"
echo "build-hunspell-windows: hunspell $host_version for Windows into $prefix (log: $log)" >&2
trap fail ERR
(cd "$work" && apt-get source "hunspell=$host_version") >>"$log" 2>&1
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'hunspell-*' | head -n 1)
[ -n "$source_dir" ]

# The library only, static, with the compilers the mingw presets use.
(
    cd "$source_dir"
    ./configure --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-shared --enable-static --without-ui \
        --without-readline --disable-nls CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
        CXXFLAGS=-O2
    make -j"${JOBS:-$(nproc)}" -C src/hunspell
    make -C src/hunspell install
) >>"$log" 2>&1

# The programs carry the library: the package ships its licence texts and Debian's record of them.
mkdir -p "$prefix/licenses"
cp "$source_dir"/COPYING "$source_dir"/COPYING.LESSER "$source_dir"/COPYING.MPL "$prefix/licenses/"
cp "$source_dir/debian/copyright" "$prefix/licenses/hunspell.copyright"
echo "$record" >"$marker"
rm -rf "$work"
trap - ERR
echo "$prefix"
