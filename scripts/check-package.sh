#!/usr/bin/env bash
# Builds the .tar.gz and the .deb from a release build, installs the .deb into a scratch root (dpkg -x), unpacks
# the .tar.gz and runs `cmake --install` into scratch folders, and checks what each holds: exactly the expected
# files, the programs beside the bundled sample lexidor.dat, the links in bin, the desktop entry, metainfo and
# icons (validated), the manual pages, the bash completion and the copyright file, the package's fields, lintian on the .deb, and that
# the programs run from there, also after the folder moved.
#
#   scripts/check-package.sh [BUILD_DIR]        (default build/package; needs the set-up's Debian packages)
#
# An existing BUILD_DIR must be a release build (e.g. build/release); a new one is configured without tests.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
build=${1:-build/package}
app_id=org.example.lexidor
version=$(sed -n 's/^project(Lexidor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
check() { # <description> <command...>
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
section() { printf '\n==== %s ====\n' "$*"; }

section "Release build in $build"
if [ -f "$build/CMakeCache.txt" ]; then
    # An existing build (e.g. build/release) keeps its settings; it must be a release build of the sample.
    grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" || {
        echo "check-package.sh: $build is not a release build" >&2
        exit 1
    }
    cmake -S . -B "$build" -DLEXIDOR_INSTALL_STARDICT_DICTIONARY=OFF >/dev/null
else
    # A build of its own needs no tests or benchmarks.
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DLEXIDOR_BUILD_BENCH=OFF \
        -DLEXIDOR_INSTALL_STARDICT_DICTIONARY=OFF >/dev/null
fi
cmake --build "$build"

section "Packages"
rm -f "$build"/lexidor_*.deb "$build"/lexidor-*.tar.gz
(cd "$build" && cpack -G "TGZ;DEB" >/dev/null)
deb=$(ls "$build"/lexidor_*.deb)
tgz=$(ls "$build"/lexidor-*.tar.gz)
echo "$deb"
echo "$tgz"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The files of an install below <prefix dir>, relative, links marked "-> target".
listing() {
    (cd "$1" && find . \( -type f -printf '%P\n' \) -o \( -type l -printf '%P -> %l\n' \) | sort)
}
expected() { # <prefix relative to the root, "" or "usr/">
    local p=$1 n
    {
        for prog in lexidor lexidor-find lexidor-import lexidor-check lexidor-export; do
            echo "${p}bin/$prog -> ../lib/lexidor/$prog"
            echo "${p}lib/lexidor/$prog"
        done
        echo "${p}lib/lexidor/lexidor.dat"
        echo "${p}share/applications/$app_id.desktop"
        echo "${p}share/metainfo/$app_id.metainfo.xml"
        echo "${p}share/doc/lexidor/README.md"
        echo "${p}share/doc/lexidor/changelog.gz"
        echo "${p}share/doc/lexidor/copyright"
        for prog in lexidor lexidor-find lexidor-import lexidor-check lexidor-export; do echo "${p}share/man/man1/$prog.1.gz"; done
        for prog in lexidor-find lexidor-import lexidor-check lexidor-export; do echo "${p}share/bash-completion/completions/$prog"; done
        for n in 16 22 24 32 48 64 128 256; do echo "${p}share/icons/hicolor/${n}x${n}/apps/lexidor.png"; done
    } | sort
}

# Checks one installed tree: <root> <prefix inside it, "" or "usr/">
check_tree() {
    local root=$1 p=$2 n
    check "files are exactly the expected ones" diff <(expected "$p") <(listing "$root")
    for prog in lexidor lexidor-find lexidor-import lexidor-check lexidor-export; do
        check "$prog is an executable ELF program" sh -c "file -L '$root/${p}lib/lexidor/$prog' | grep -q 'ELF.*executable'"
        check "$prog finds all its libraries" sh -c "! ldd '$root/${p}lib/lexidor/$prog' | grep -q 'not found'"
    done
    check "lexidor.dat is the bundled sample" cmp -s "$root/${p}lib/lexidor/lexidor.dat" "$src/assets/lexidor.dat"
    check "desktop entry passes desktop-file-validate" \
        sh -c "[ -z \"\$(desktop-file-validate '$root/${p}share/applications/$app_id.desktop' 2>&1)\" ]"
    check "desktop entry starts lexidor and is filed under Office and Dictionary" \
        grep -qx -e 'Exec=lexidor' "$root/${p}share/applications/$app_id.desktop"
    check "desktop entry categories" grep -qx 'Categories=Office;Dictionary;' "$root/${p}share/applications/$app_id.desktop"
    check "metainfo passes appstreamcli validate" \
        appstreamcli validate --no-net --pedantic "$root/${p}share/metainfo/$app_id.metainfo.xml"
    check "metainfo carries version $version" grep -q "<release version=\"$version\"" \
        "$root/${p}share/metainfo/$app_id.metainfo.xml"
    for n in 16 22 24 32 48 64 128 256; do
        check "icon ${n}x${n} is a ${n}x${n} PNG" sh -c \
            "[ \"\$(identify -format '%m %wx%h' '$root/${p}share/icons/hicolor/${n}x${n}/apps/lexidor.png')\" = 'PNG ${n}x${n}' ]"
    done
    for prog in lexidor lexidor-find lexidor-import lexidor-check lexidor-export; do
        check "manual page $prog(1) renders without warnings" sh -c \
            "[ -z \"\$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$root/${p}share/man/man1/$prog.1.gz' 2>&1 >/dev/null)\" ]"
    done
    check "lexidor-import(1) is made from its --help, in UTF-8" sh -c \
        "zcat '$root/${p}share/man/man1/lexidor-import.1.gz' | grep -q 'one \"word¤meaning\" a line'"
    for prog in lexidor-find lexidor-import lexidor-check lexidor-export; do
        check "$prog --version names the licence" sh -c "'$root/${p}bin/$prog' --version | grep -q 'GPL-3.0-or-later'"
    done
    for prog in lexidor-find lexidor-import lexidor-check lexidor-export; do
        check "bash-completion finds and loads the completion of $prog" env XDG_DATA_DIRS="$root/${p}share" \
            bash --norc --noprofile -c "source /usr/share/bash-completion/bash_completion && __load_completion $prog &&
                complete -p $prog >/dev/null"
    done
    check "copyright names the licence GPL-3.0-or-later" \
        grep -qx 'License: GPL-3.0-or-later' "$root/${p}share/doc/lexidor/copyright"
    # Through the link in bin, from another folder: the program still reads the lexidor.dat beside it.
    local entries
    entries=$(wc -l <"$src/assets/lexidor.dat")
    check "lexidor-find reads the lexidor.dat beside it ($entries entries)" \
        sh -c "cd '$scratch' && [ \"\$('$root/${p}bin/lexidor-find' --all | wc -l)\" -eq $entries ]"
    check "lexidor-check finds the lexidor.dat beside it clean" \
        sh -c "cd '$scratch' && '$root/${p}bin/lexidor-check' | grep -q '$entries lines, no problems'"
    rm -rf "$scratch/export"
    mkdir "$scratch/export"
    check "lexidor-export writes it as a table that lexidor-import makes the same lexidor.dat of" sh -c \
        "'$root/${p}bin/lexidor-export' '$root/${p}lib/lexidor/lexidor.dat' '$scratch/export/sample.tsv' >/dev/null &&
         '$root/${p}bin/lexidor-import' '$scratch/export/sample.tsv' '$scratch/export/sample.dat' >/dev/null &&
         cmp -s '$scratch/export/sample.dat' '$root/${p}lib/lexidor/lexidor.dat'"
    local ifo=/usr/share/stardict/dic/czech-cizi.ifo
    if [ -f "$ifo" ]; then
        rm -f "$scratch/imported.dat"
        check "lexidor-import imports $ifo" sh -c \
            "'$root/${p}bin/lexidor-import' '$ifo' '$scratch/imported.dat' >/dev/null && [ \"\$(wc -l <'$scratch/imported.dat')\" -eq 18259 ]"
    fi
    local index=/usr/share/dictd/freedict-eng-ces.index
    if [ -f "$index" ]; then
        rm -f "$scratch/eng-ces.dat"
        check "lexidor-import imports $index; lexidor-find finds house with its Czech meanings" sh -c \
            "'$root/${p}bin/lexidor-import' '$index' '$scratch/eng-ces.dat' >/dev/null &&
             '$root/${p}bin/lexidor-find' -d '$scratch/eng-ces.dat' house | grep -q '^house	<v> ubytovat; <n> firma'"
    fi
}

section ".deb: package fields"
check "Package is lexidor" [ "$(dpkg-deb -f "$deb" Package)" = lexidor ]
check "Version is $version" [ "$(dpkg-deb -f "$deb" Version)" = "$version" ]
check "Section is text" [ "$(dpkg-deb -f "$deb" Section)" = text ]
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libqt6widgets6 zlib1g; do
    check "Depends names $lib" grep -q "\b$lib\b" <<<"$depends"
done

section ".deb: lintian"
# No error, and no warning other than those named with their reason in the README's packaging notes.
lintian_out=$(lintian --no-cfg --display-info --suppress-tags-from-file "$src/dist/debian/lintian-accepted" "$deb" 2>&1 || true)
echo "${lintian_out:-(no tags)}"
check "lintian reports no error" bash -c '! grep -q "^E: " <<<"$1"' _ "$lintian_out"
check "lintian reports no warning" bash -c '! grep -q "^W: " <<<"$1"' _ "$lintian_out"

section ".deb installed into a scratch root"
dpkg -x "$deb" "$scratch/root"
check_tree "$scratch/root" usr/

section ".tar.gz unpacked, then moved"
mkdir -p "$scratch/tgz"
tar -xzf "$tgz" -C "$scratch/tgz"
top=$(basename "$tgz" .tar.gz)
check "archive holds one folder $top" [ "$(ls "$scratch/tgz")" = "$top" ]
mkdir -p "$scratch/elsewhere"
mv "$scratch/tgz/$top" "$scratch/elsewhere/moved"
check_tree "$scratch/elsewhere/moved" ""

section "cmake --install into a scratch prefix"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
check_tree "$scratch/prefix" ""

echo
if [ "$failures" -ne 0 ]; then
    echo "check-package.sh: $failures checks failed" >&2
    exit 1
fi
echo "check-package.sh: all checks passed"
