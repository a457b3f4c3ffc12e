#!/usr/bin/env bash
# Builds the Windows ZIP (lexidor-<version>-win64.zip) from a Windows build and checks it: exactly the expected
# files, the guide with every link resolving inside the ZIP, a README and a licence list that name only what it
# holds, the imported stardict-czech dictionary as lexidor.dat (its entry count) with its notice and licence in
# licenses/, programs that import only DLLs every Windows has (so the folder runs on a bare Windows), and the
# programs run from the unpacked folder under Wine, reading the lexidor.dat beside them.
#
#   scripts/check-windows-package.sh build/mingw-ui   the full package, with the window and Qt's licences
#   scripts/check-windows-package.sh build/mingw      the tools only (no Qt for Windows in the cache)
# The build must exist: scripts/test-windows.sh [--ui] makes it.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || {
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
}
build=$1
version=$(sed -n 's/^project(Lexidor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
objdump=x86_64-w64-mingw32-objdump

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
section() { printf '\n==== %s ====\n' "$*"; }

[ -f "$build/CMakeCache.txt" ] || {
    echo "check-windows-package.sh: no build in $build; run scripts/test-windows.sh [--ui] first" >&2
    exit 1
}
window=no
grep -qx 'LEXIDOR_BUILD_UI:BOOL=ON' "$build/CMakeCache.txt" && window=yes
programs="lexidor-find.exe lexidor-import.exe lexidor-check.exe lexidor-export.exe"
[ "$window" = yes ] && programs="lexidor.exe $programs"

section "Build and ZIP in $build"
cmake --build "$build"
rm -f "$build"/lexidor-*-win64.zip
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$build/lexidor-$version-win64.zip
[ -f "$zip" ] || {
    echo "check-windows-package.sh: cpack made no $zip" >&2
    exit 1
}
echo "$zip"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unzip -q "$zip" -d "$scratch"
top=$scratch/lexidor-$version-win64

section "Contents"
listing=$(cd "$top" && find . -type f -printf '%P\n' | sort)
# Qt's licence texts are checked by name below; the rest of that folder is Qt's own set.
# The tools' catalogs, one a language of po/LINGUAS, in locale/ beside the programs.
catalogs=$(grep -v '^#' po/LINGUAS | sed 's|.*|locale/&/LC_MESSAGES/lexidor.mo|')
# The guide, as in the source: the README, DEVELOPERS.md and docs/ with its pictures.
guide=$(git ls-files DEVELOPERS.md 'docs/*.md' 'docs/*.png')
expected_fixed=$(printf '%s\n' README.md $guide $programs lexidor.dat licenses/LICENSES.txt \
    licenses/lexidor-GPL-3.0-or-later.txt licenses/lexidor.dat-copyright.txt licenses/GPL-2.0.txt $catalogs |
    LC_ALL=C sort)
got_fixed=$(grep -v -e '^licenses/qt/' -e '^translations/' <<<"$listing" | LC_ALL=C sort || true)
[ "$got_fixed" = "$expected_fixed" ] || fail "files differ from the expected ones:
$(diff <(echo "$expected_fixed") <(echo "$got_fixed") || true)"
if [ "$window" = yes ]; then
    # Qt's Czech catalogue, where the window looks for it, with its licence record.
    for qt_file in translations/qtbase_cs.qm licenses/qt/qt6-translations-l10n.copyright; do
        grep -qx "$qt_file" <<<"$listing" || fail "no $qt_file"
    done
    cmp -s "$top/translations/qtbase_cs.qm" /usr/share/qt6/translations/qtbase_cs.qm ||
        fail "translations/qtbase_cs.qm is not Debian's qt6-translations-l10n catalogue"
    for qt_file in licenses/qt/LGPL-3.0-only.txt licenses/qt/GPL-3.0-only.txt licenses/qt/qt6-base.copyright; do
        grep -qx "$qt_file" <<<"$listing" || fail "no $qt_file"
    done
else
    grep -q -e '^licenses/qt/' -e '^translations/' <<<"$listing" && fail "Qt's licences or texts in a package without the window"
fi
# The dictionary: the one stardict-czech installs (the build imports it under Wine), one line an entry.
ifo=/usr/share/stardict/dic/czech-cizi.ifo
entries=$(sed -n 's/^wordcount=//p' "$ifo" 2>/dev/null || true)
[ -n "$entries" ] || fail "no $ifo: the ZIP cannot carry the imported dictionary (scripts/setup.sh installs stardict-czech)"
[ "$(wc -l <"$top/lexidor.dat")" = "${entries:-none}" ] ||
    fail "lexidor.dat holds $(wc -l <"$top/lexidor.dat") lines, not the $entries entries of $ifo"
cmp -s "$top/lexidor.dat" assets/lexidor.dat && fail "lexidor.dat is the bundled sample"
notice=$top/licenses/lexidor.dat-copyright.txt
grep -q 'Marcel Dopita' "$notice" && grep -qx 'License: GPL-2.0-or-later' "$notice" &&
    grep -q 'https://dl.cihar.com/slovnik/' "$notice" || fail "licenses/lexidor.dat-copyright.txt does not name the dictionary's authors, licence and source"
grep -q 'Version 2, June 1991' "$top/licenses/GPL-2.0.txt" || fail "licenses/GPL-2.0.txt is not version 2 of the GPL"
grep -q 'lexidor.dat-copyright.txt' "$top/licenses/LICENSES.txt" || fail "LICENSES.txt does not point at the dictionary's notice"
# The guide holds together: every link of its pages names a file of the ZIP (and a heading there).
scripts/check-doc-links.py "$top" || fail "dead links in the guide the ZIP carries (above)"
grep -qF '](licenses/lexidor-GPL-3.0-or-later.txt)' "$top/README.md" ||
    fail "the README's licence link does not name licenses/lexidor-GPL-3.0-or-later.txt"
if [ "$window" = yes ]; then
    grep -q 'tools-only ZIP' "$top/README.md" && fail "the README of the ZIP with the window calls it the tools-only ZIP"
else
    head -n 1 "$top/README.md" | grep -q 'The tools-only ZIP' || fail "the README does not begin by saying this is the tools-only ZIP"
fi
# LICENSES.txt names only what the package holds: every file it names is there, beside it or from the top.
named=$(grep -oE '[A-Za-z0-9_./-]+\.(exe|txt|dat|qm|md|copyright)\b' "$top/licenses/LICENSES.txt" | sort -u)
for file in $named; do
    [ -e "$top/licenses/$file" ] || [ -e "$top/$file" ] || fail "LICENSES.txt names $file, which the package does not hold"
done
for exe in $programs; do
    grep -qF "$exe" "$top/licenses/LICENSES.txt" || fail "LICENSES.txt does not name $exe"
done
grep -q 'GNU GENERAL PUBLIC LICENSE' "$top/licenses/lexidor-GPL-3.0-or-later.txt" || fail "our licence is not the GPL"
grep -q 'Version 3' "$top/licenses/lexidor-GPL-3.0-or-later.txt" || fail "our licence is not version 3 of the GPL"
echo "$listing"
members=$(zipinfo -1 "$zip")
[ "$members" = "$(LC_ALL=C sort <<<"$members")" ] || fail "the ZIP's members are not sorted by name"
stamp=$(date -u -d "@$(dpkg-parsechangelog -S Timestamp)" '+%y-%b-%d %H:%M')
other=$(TZ=UTC zipinfo "$zip" | grep -E '^[-d]' | grep -v " $stamp " || true)
[ -z "$other" ] || fail "ZIP members not stamped with debian/changelog's date ($stamp UTC):
$other"

section "Imports: only DLLs of Windows itself"
# The DLLs every 64-bit Windows 10 has, the oldest Windows Qt 6 runs on; the api-ms-win-* names are the API sets
# its loader resolves itself. A mingw runtime (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll), a Qt
# DLL or zlib1.dll here would stop the program on a bare Windows.
system_dlls=(
    advapi32.dll api-ms-win-core-synch-l1-2-0.dll api-ms-win-core-winrt-l1-1-0.dll
    api-ms-win-core-winrt-string-l1-1-0.dll authz.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll
    d3d11.dll d3d9.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll
    netapi32.dll ole32.dll oleaut32.dll rpcrt4.dll secur32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll
    user32.dll userenv.dll usp10.dll uxtheme.dll version.dll winmm.dll winspool.drv ws2_32.dll wtsapi32.dll
)
for exe in $programs; do
    dlls=$("$objdump" -p "$top/$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    # An empty list would mean the parse failed, not that the program needs nothing.
    grep -qx kernel32.dll <<<"$dlls" || fail "$exe: no kernel32.dll among its imports (objdump read nothing?)"
    others=
    for dll in $dlls; do
        [[ " ${system_dlls[*]} " == *" $dll "* ]] || others+=" $dll"
    done
    [ -z "$others" ] || fail "$exe imports DLLs that are not part of Windows:$others"
    echo "$exe: $(tr '\n' ' ' <<<"$dlls")"
done

section "The unpacked programs under Wine"
wine=$build/wine-run.sh
found=$("$wine" "$top/lexidor-find.exe" -n abs | tr -d '\r' | tr '\n' ' ')
[ -n "$found" ] || fail "lexidor-find.exe in the unpacked folder finds nothing for \"abs\" in the lexidor.dat beside it"
echo "lexidor-find.exe -n abs: $found"
found=$("$wine" "$top/lexidor-find.exe" abstrakce | tr -d '\r')
grep -q '^abstrakce	' <<<"$found" || fail "lexidor-find.exe does not find abstrakce in the lexidor.dat beside it: $found"
tool_version=$("$wine" "$top/lexidor-find.exe" --version | tr -d "\r" | head -n 1)
[ "$tool_version" = "lexidor-find ${version%.*}" ] || fail "lexidor-find.exe --version says \"$tool_version\""
"$wine" "$top/lexidor-import.exe" --help >"$scratch/import-help.txt" 2>&1 || fail "lexidor-import.exe --help failed"
checked=$("$wine" "$top/lexidor-check.exe" | tr -d '\r' | tail -n 1)
grep -q 'no problems$' <<<"$checked" || fail "lexidor-check.exe finds the lexidor.dat beside it not clean: $checked"
echo "lexidor-check.exe: $checked"
"$wine" "$top/lexidor-export.exe" "$top/lexidor.dat" "$scratch/all.tsv" >/dev/null ||
    fail "lexidor-export.exe cannot write a table"
"$wine" "$top/lexidor-import.exe" "$scratch/all.tsv" "$scratch/all.dat" >/dev/null ||
    fail "lexidor-import.exe cannot read the table lexidor-export.exe wrote"
cmp -s "$scratch/all.dat" "$top/lexidor.dat" || fail "export and import under Wine do not give lexidor.dat back"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "ok: $zip"
