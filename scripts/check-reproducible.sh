#!/usr/bin/env bash
# Builds the same commit twice, in two folders of different names and depths, one after the other (so at
# different times), the second with another umask, time zone and locale, and compares what a user gets: the .deb
# (dpkg-buildpackage, scripts/build-deb.sh) and the Windows ZIP of the tools (mingw-w64, CPack). Identical packages
# print one hash each; a difference is shown by diffoscope and the script fails. ccache is off, so the second build
# compiles everything again. It takes about twice a package build plus twice a Windows build, too long for CI.
#
#   scripts/check-reproducible.sh [WORK_DIR]          (default build/reproducible)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
work=${1:-build/reproducible}
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
# The packages' time stamps: the date of the latest changelog entry, as dpkg-buildpackage sets it for the .deb.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -S Timestamp)
export SOURCE_DATE_EPOCH

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
first=$work/a
second=$work/second-build/in/a/deeper/folder

# One build into <dir>: the .deb and the Windows ZIP of the tools, both from one copy of the tree.
build() {
    local dir=$1 start=$SECONDS
    mkdir -p "$dir"
    echo "== build in $dir, $(date -u '+%F %T') UTC, umask $(umask), TZ=${TZ:-unset}, LC_ALL=${LC_ALL:-unset}"
    DEB_BUILD_OPTIONS="nocheck parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "$src/scripts/build-deb.sh" "$dir" >/dev/null
    echo "   .deb built in $((SECONDS - start)) s"
    local tree=$dir/lexidor-$version
    cmake -S "$tree" -B "$dir/mingw" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DLEXIDOR_BUILD_UI=OFF -DLEXIDOR_BUILD_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$dir/mingw" >/dev/null
    (cd "$dir/mingw" && cpack -G ZIP >/dev/null)
    echo "   done in $((SECONDS - start)) s"
}

(umask 022 && TZ=UTC LC_ALL=C.UTF-8 build "$first")
(umask 002 && TZ=Asia/Tokyo LC_ALL=C build "$second")

status=0
for file in "lexidor_${version}_$arch.deb" "lexidor-dbgsym_${version}_$arch.deb" "mingw/lexidor-$version-win64.zip"; do
    sha256sum "$first/$file" "$second/$file" | sed "s|$work/||"
    if ! cmp -s "$first/$file" "$second/$file"; then
        status=1
        echo "DIFFERENT: $file" >&2
        diffoscope --no-progress "$first/$file" "$second/$file" || true
    fi
done
[ $status -eq 0 ] && echo "check-reproducible.sh: both builds gave the same bytes"
exit $status
