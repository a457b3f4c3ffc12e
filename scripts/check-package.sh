#!/usr/bin/env bash
# Builds the .deb the Debian way (scripts/build-deb.sh: dpkg-buildpackage with Debian's build flags, no tests) and
# the .tar.gz with CPack from that same build, installs the .deb into a scratch root (dpkg -x), unpacks the .tar.gz
# and runs `cmake --install` into scratch folders, and checks what each holds: exactly the expected files, the
# programs beside the imported stardict-czech dictionary (its entry count) with its notice and the copyright file
# naming it, the links in bin, the desktop entries, metainfo and icons (validated), the guide with every link of
# its pages and of the manual pages resolving in share/doc/lexidor (scripts/check-doc-links.py), the manual pages, the bash
# completion, the package's fields, the hardening of every program (hardening-check), the build log (blhc), lintian
# on the source and binary packages, and that the programs run from there, also after the folder moved.
#
#   scripts/check-package.sh [WORK_DIR]        (default build/package; needs the set-up's Debian packages)
#
# DEB_BUILD_OPTIONS is passed on; by default the build runs with "nocheck parallel=<cores>" (or
# CMAKE_BUILD_PARALLEL_LEVEL when that is set).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
build=${1:-build/package}
app_id=org.example.lexidor
version=$(sed -n 's/^project(Lexidor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
programs="lexidor lexidor-popup lexidor-find lexidor-import lexidor-check lexidor-export"
tools="lexidor-find lexidor-import lexidor-check lexidor-export"
# The dictionary every package carries: the one stardict-czech installs, one line an entry.
ifo=/usr/share/stardict/dic/czech-cizi.ifo
[ -f "$ifo" ] || {
    echo "check-package.sh: $ifo is missing; the packages would carry the sample (scripts/setup.sh installs" \
        "stardict-czech)" >&2
    exit 1
}
entries=$(sed -n 's/^wordcount=//p' "$ifo")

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

section "Debian packages built by dpkg-buildpackage in $build"
mkdir -p "$build"
build=$(cd "$build" && pwd)
DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-nocheck parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}} scripts/build-deb.sh "$build"
deb=$build/lexidor_${version}_$arch.deb
obj=$(dpkg-architecture -q DEB_HOST_MULTIARCH)
obj=$build/lexidor-$version/obj-$obj
check "debian/changelog's version is the project's $version" [ "$(dpkg-parsechangelog -S Version)" = "$version" ]

section ".tar.gz made by CPack from the same build"
rm -f "$obj"/lexidor-*.tar.gz
(cd "$obj" && cpack -G TGZ >/dev/null)
tgz=$(ls "$obj"/lexidor-*.tar.gz)
echo "$deb"
echo "$tgz"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The files of an install below <prefix dir>, relative, links marked "-> target".
listing() {
    (cd "$1" && find . \( -type f -printf '%P\n' \) -o \( -type l -printf '%P -> %l\n' \) | sort)
}
expected() { # <prefix relative to the root, "" or "usr/">
    local p=$1 n page
    # The .deb holds lintian's overrides. The guide's pages are not compressed in it, so that their links hold.
    {
        [ "$p" = usr/ ] && echo "usr/share/lintian/overrides/lexidor"
        for page in README.md DEVELOPERS.md $(git -C "$src" ls-files 'docs/*.md' 'docs/*.png'); do
            echo "${p}share/doc/lexidor/$page"
        done
        for prog in $programs; do
            echo "${p}bin/$prog -> ../lib/lexidor/$prog"
            echo "${p}lib/lexidor/$prog"
        done
        echo "${p}lib/lexidor/lexidor.dat"
        echo "${p}lib/lexidor/locale -> ../../share/locale"
        for n in $(grep -v '^#' "$src/po/LINGUAS"); do echo "${p}share/locale/$n/LC_MESSAGES/lexidor.mo"; done
        echo "${p}share/applications/$app_id.desktop"
        echo "${p}share/applications/$app_id.popup.desktop"
        echo "${p}share/metainfo/$app_id.metainfo.xml"
        echo "${p}share/doc/lexidor/changelog.gz"
        echo "${p}share/doc/lexidor/copyright"
        echo "${p}share/doc/lexidor/lexidor.dat.copyright"
        for prog in $programs; do echo "${p}share/man/man1/$prog.1.gz"; done
        for prog in $programs; do echo "${p}share/man/cs/man1/$prog.1.gz"; done
        for prog in $tools; do echo "${p}share/bash-completion/completions/$prog"; done
        for n in 16 22 24 32 48 64 128 256; do echo "${p}share/icons/hicolor/${n}x${n}/apps/lexidor.png"; done
    } | sort
}

# Checks one installed tree: <root> <prefix inside it, "" or "usr/">
check_tree() {
    local root=$1 p=$2 n
    check "files are exactly the expected ones" diff <(expected "$p") <(listing "$root")
    for prog in $programs; do
        check "$prog is an executable ELF program" sh -c "file -L '$root/${p}lib/lexidor/$prog' | grep -q 'ELF.*executable'"
        check "$prog finds all its libraries" sh -c "! ldd '$root/${p}lib/lexidor/$prog' | grep -q 'not found'"
    done
    local dat=$root/${p}lib/lexidor/lexidor.dat doc=$root/${p}share/doc/lexidor
    check "lexidor.dat is the imported dictionary with its $entries entries, not the sample" \
        sh -c "[ \"\$(wc -l <'$dat')\" -eq $entries ] && ! cmp -s '$dat' '$src/assets/lexidor.dat'"
    check "lexidor.dat.copyright names the dictionary's authors, licence and source" sh -c \
        "grep -q 'Marcel Dopita' '$doc/lexidor.dat.copyright' && grep -qx 'License: GPL-2.0-or-later' '$doc/lexidor.dat.copyright' &&
         grep -q 'https://dl.cihar.com/slovnik/' '$doc/lexidor.dat.copyright' && grep -q 'stardict-czech' '$doc/lexidor.dat.copyright'"
    check "copyright is debian/copyright, naming the dictionary's licence GPL-2.0-or-later" sh -c \
        "cmp -s '$doc/copyright' '$src/debian/copyright' && grep -qx 'License: GPL-2.0-or-later' '$doc/copyright'"
    check "desktop entries pass desktop-file-validate" sh -c "[ -z \"\$(desktop-file-validate \
        '$root/${p}share/applications/$app_id.desktop' '$root/${p}share/applications/$app_id.popup.desktop' 2>&1)\" ]"
    check "the popup's entry starts lexidor-popup and says how to bind it to a key" sh -c \
        "grep -qx 'Exec=lexidor-popup' '$root/${p}share/applications/$app_id.popup.desktop' &&
         grep -q 'GNOME:' '$root/${p}share/applications/$app_id.popup.desktop'"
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
    for prog in $programs; do
        check "manual page $prog(1) renders without warnings" sh -c \
            "[ -z \"\$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$root/${p}share/man/man1/$prog.1.gz' 2>&1 >/dev/null)\" ]"
    done
    for page in "$root/${p}share/man/cs/man1/"*.1.gz; do
        check "Czech manual page $(basename "$page" .1.gz)(1) renders without warnings" sh -c \
            "[ -z \"\$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$page' 2>&1 >/dev/null)\" ]"
    done
    check "lexidor-import(1) is made from its --help, in UTF-8" sh -c \
        "zcat '$root/${p}share/man/man1/lexidor-import.1.gz' | grep -q 'one \"word¤meaning\" entry a line'"
    # Without a display, as help2man and a user on a terminal run it.
    check "lexidor-popup --help and --version need no display" sh -c \
        "env -u DISPLAY -u WAYLAND_DISPLAY '$root/${p}bin/lexidor-popup' --help | tr '\n' ' ' | grep -q 'primary selection' &&
         env -u DISPLAY -u WAYLAND_DISPLAY '$root/${p}bin/lexidor-popup' --version | grep -q 'GPL-3.0-or-later'"
    for prog in $tools; do
        for section in FILES '"EXIT STATUS"' '"SEE ALSO"'; do
            check "manual page $prog(1) has the section $section" sh -c \
                "zcat '$root/${p}share/man/man1/$prog.1.gz' | grep -qx '.SH $section'"
        done
    done
    for prog in $tools; do
        check "$prog --version names the licence" sh -c "'$root/${p}bin/$prog' --version | grep -q 'GPL-3.0-or-later'"
    done
    for prog in $tools; do
        check "bash-completion finds and loads the completion of $prog" env XDG_DATA_DIRS="$root/${p}share" \
            bash --norc --noprofile -c "source /usr/share/bash-completion/bash_completion && __load_completion $prog &&
                complete -p $prog >/dev/null"
    done
    check "every link of the installed guide and of the manual pages resolves in share/doc/lexidor" \
        "$src/scripts/check-doc-links.py" "$root/${p}share/doc/lexidor" "$root/${p}share/man"
    check "the README's licence link names the copyright file" grep -qF '](copyright)' "$doc/README.md"
    check "copyright names the licence GPL-3.0-or-later" \
        grep -qx 'License: GPL-3.0-or-later' "$root/${p}share/doc/lexidor/copyright"
    # Through the link in bin, from another folder: the program still reads the lexidor.dat beside it.
    check "lexidor-find reads the lexidor.dat beside it ($entries entries)" \
        sh -c "cd '$scratch' && [ \"\$('$root/${p}bin/lexidor-find' --all | wc -l)\" -eq $entries ]"
    check "lexidor-check finds the lexidor.dat beside it clean" \
        sh -c "cd '$scratch' && '$root/${p}bin/lexidor-check' | grep -q '$entries lines, no problems'"
    rm -rf "$scratch/export"
    mkdir "$scratch/export"
    check "lexidor-export writes it as a table that lexidor-import makes the same lexidor.dat of" sh -c \
        "'$root/${p}bin/lexidor-export' '$dat' '$scratch/export/all.tsv' >/dev/null &&
         '$root/${p}bin/lexidor-import' '$scratch/export/all.tsv' '$scratch/export/all.dat' >/dev/null &&
         cmp -s '$scratch/export/all.dat' '$dat'"
    rm -f "$scratch/imported.dat"
    check "lexidor-import imports $ifo into the same lexidor.dat" sh -c \
        "'$root/${p}bin/lexidor-import' '$ifo' '$scratch/imported.dat' >/dev/null && cmp -s '$scratch/imported.dat' '$dat'"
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
# hunspell-cs: the Czech Hunspell files lexidor-find and lexidor-export read for inflected forms.
for lib in libc6 libqt6widgets6 zlib1g hunspell-cs; do
    check "Depends names $lib" grep -q "\b$lib\b" <<<"$depends"
done
# Qt's Czech catalogue, which the window loads from Qt's translations folder.
check "Recommends names qt6-translations-l10n" grep -q '\bqt6-translations-l10n\b' <<<"$(dpkg-deb -f "$deb" Recommends)"

section "Hardening of every program (hardening-check)"
dpkg -x "$deb" "$scratch/root"
for prog in $programs; do
    # The window calls the functions fortify guards only with sizes known at run time, so no checked call can
    # appear in it (debian/lexidor.lintian-overrides); blhc below finds the flag on every compile line.
    # Control flow protection needs start files built for it, which Debian 12 does not have (debian/rules).
    skip=(--nocfprotection)
    [ "$prog" = lexidor ] && skip+=(--nofortify)
    check "hardening-check passes on $prog ${skip[*]}" hardening-check "${skip[@]}" "$scratch/root/usr/lib/lexidor/$prog"
done

section "Build log (blhc)"
blhc_out=$(blhc "$build/lexidor_${version}_$arch.build" 2>&1) || true
echo "${blhc_out:-(nothing found)}"
check "blhc finds nothing in the build log" [ -z "$blhc_out" ]

section "lintian on the source and binary packages"
lintian_out=$(lintian --no-cfg --info "$build/lexidor_${version}_$arch.changes" 2>&1 || true)
echo "${lintian_out:-(no tags)}"
check "lintian reports no error, warning or note" [ -z "$(grep -v '^running with root privileges' <<<"$lintian_out")" ]

section ".deb installed into a scratch root"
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
cmake --install "$obj" --prefix "$scratch/prefix" >/dev/null
check_tree "$scratch/prefix" ""

echo
if [ "$failures" -ne 0 ]; then
    echo "check-package.sh: $failures checks failed" >&2
    exit 1
fi
echo "check-package.sh: all checks passed"
