#!/usr/bin/env bash
# Builds the Debian packages the Debian way, from debian/: the tree's files (tracked, and new ones not ignored)
# are copied into WORK_DIR/lexidor-<version>/ and `dpkg-buildpackage -us -uc` runs there, so the build's folders
# (obj-*, debian/lexidor) and its results stay out of the tree. The results land in WORK_DIR: the source package
# (.dsc, .tar.xz), lexidor_<version>_<arch>.deb, its -dbgsym package, the .buildinfo and .changes, and the build's
# full log as lexidor_<version>_<arch>.build (for blhc).
#
#   scripts/build-deb.sh WORK_DIR [dpkg-buildpackage options]
#
# DEB_BUILD_OPTIONS is passed on (CI: "nocheck parallel=2"); without it the build runs with parallel=<cores>, or
# CMAKE_BUILD_PARALLEL_LEVEL when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || {
    echo "usage: $0 WORK_DIR [dpkg-buildpackage options]" >&2
    exit 2
}
work=$1
shift
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
tree=$work/lexidor-$version

rm -rf "$tree" "$work"/lexidor_"$version"*
mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
done | tar --null -T - -cf - | tar -xf - -C "$tree"

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
log=$work/lexidor_${version}_$arch.build
echo "dpkg-buildpackage in $tree (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS), log in $log"
(cd "$tree" && dpkg-buildpackage -us -uc "$@") >"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    echo "build-deb.sh: dpkg-buildpackage failed; the whole log is $log" >&2
    exit 1
}
ls "$work"/lexidor_"$version"*
