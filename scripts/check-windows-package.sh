#!/usr/bin/env bash
# Builds the Windows ZIP (lexidor-<version>-win64.zip) from a Windows build and checks it: exactly the expected
# files, the guide with every link resolving inside the ZIP, a README and a licence list that name only what it
# holds, the imported stardict-czech dictionary as lexidor.dat (its entry count) with its notice and licence in
# licenses/, programs that import only DLLs every Windows has (so the folder runs on a bare Windows), and the
# programs run from the unpacked folder under Wine, reading the lexidor.dat beside them. Then the installer
# lexidor-<version>-setup.exe made beside it from the same files (scripts/build-installer.sh), tried under Wine:
# a silent install for the user alone (the files, the Start-menu entries with the popup's hotkey when the ZIP
# holds the popup, the entry of the installed programs, nothing outside the user's folders), the installed
# lexidor-find.exe at work, and a silent uninstall that leaves the user's folders and registry as they were.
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
[ "$window" = yes ] && programs="lexidor.exe lexidor-popup.exe $programs"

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
    licenses/lexidor-GPL-3.0-or-later.txt licenses/lexidor.dat-copyright.txt licenses/GPL-2.0.txt $catalogs \
    hunspell/cs_CZ.aff hunspell/cs_CZ.dic licenses/hunspell-cs.copyright licenses/hunspell/COPYING \
    licenses/hunspell/COPYING.LESSER licenses/hunspell/COPYING.MPL licenses/hunspell/hunspell.copyright |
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
grep -A2 '^Files: dictionaries/cs_CZ/\*' "$top/licenses/hunspell-cs.copyright" | grep -q '^License: GPL-2' ||
    fail "licenses/hunspell-cs.copyright does not give the Czech Hunspell files' licence"
grep -q 'hunspell-cs.copyright' "$top/licenses/LICENSES.txt" || fail "LICENSES.txt does not point at the cs_CZ files' notice"
grep -q 'MOZILLA PUBLIC LICENSE' "$top/licenses/hunspell/COPYING.MPL" || fail "Hunspell's MPL text is missing"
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
# The inflected forms, by the Czech Hunspell files in hunspell/ beside the program.
found=$("$wine" "$top/lexidor-find.exe" -m word abstrakcemi 2>"$scratch/forms.txt" | tr -d '\r')
grep -q '^abstrakce	' <<<"$found" || fail "lexidor-find.exe -m word abstrakcemi does not find abstrakce: $found"
grep -q '"abstrakcemi" is a form of "abstrakce"' "$scratch/forms.txt" ||
    fail "lexidor-find.exe does not say that abstrakcemi is a form of abstrakce: $(cat "$scratch/forms.txt")"
echo "lexidor-find.exe -m word abstrakcemi: $(tr -d '\r' <"$scratch/forms.txt")"
tool_version=$("$wine" "$top/lexidor-find.exe" --version | tr -d "\r" | head -n 1)
[ "$tool_version" = "lexidor-find $version" ] || fail "lexidor-find.exe --version says \"$tool_version\""
"$wine" "$top/lexidor-import.exe" --help >"$scratch/import-help.txt" 2>&1 || fail "lexidor-import.exe --help failed"
checked=$("$wine" "$top/lexidor-check.exe" | tr -d '\r' | tail -n 1)
grep -q 'no problems$' <<<"$checked" || fail "lexidor-check.exe finds the lexidor.dat beside it not clean: $checked"
echo "lexidor-check.exe: $checked"
"$wine" "$top/lexidor-export.exe" "$top/lexidor.dat" "$scratch/all.tsv" >/dev/null ||
    fail "lexidor-export.exe cannot write a table"
"$wine" "$top/lexidor-import.exe" "$scratch/all.tsv" "$scratch/all.dat" >/dev/null ||
    fail "lexidor-import.exe cannot read the table lexidor-export.exe wrote"
cmp -s "$scratch/all.dat" "$top/lexidor.dat" || fail "export and import under Wine do not give lexidor.dat back"

section "The installer under Wine"
setup=$build/lexidor-$version-setup.exe
rm -f "$setup"
scripts/build-installer.sh "$top" "$setup" || fail "build-installer.sh made no installer"
unix_path() { "$wine" winepath -u "$("$wine" cmd /c echo "$1" | tr -d '\r')" | tr -d '\r'; }
local_data=$(unix_path '%LOCALAPPDATA%')
roaming=$(unix_path '%APPDATA%')
drive_c=$(unix_path 'C:\')
drive_c=${drive_c%/}
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lexidor'
installed=$local_data/Programs/Lexidor
menu="$roaming/Microsoft/Windows/Start Menu/Programs/Lexidor"
# As on Windows, where the user's Programs folder is there before any per-user install.
mkdir -p "$local_data/Programs"
state() { find "$local_data" "$roaming" | LC_ALL=C sort; } # the user's folders, before and after
before=$(state)
marker=$scratch/before-install
touch "$marker"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "a Lexidor entry of the installed programs is there before the install"
if [ -f "$setup" ] && "$wine" "$setup" /S; then
    diff -r --exclude=uninstall.exe "$top" "$installed" >/dev/null ||
        fail "the installed folder $installed differs from the ZIP's files"
    [ -f "$installed/uninstall.exe" ] || fail "no uninstall.exe in $installed"
    shortcuts=$(cd "$menu" 2>/dev/null && ls | LC_ALL=C sort | tr '\n' '|')
    expected_shortcuts='Lexidor – průvodce.lnk|Lexidor – příkazový řádek.lnk|'
    [ "$window" = yes ] && expected_shortcuts='Lexidor cizích slov.lnk|Lexidor – průvodce.lnk|Lexidor – příkazový řádek.lnk|Lexidor – slovo ze schránky.lnk|'
    [ "$shortcuts" = "$expected_shortcuts" ] || fail "the Start menu holds \"$shortcuts\", not \"$expected_shortcuts\""
    if [ "$window" = yes ]; then
        # The shell link's header keeps the hotkey at offset 0x40: the key (0x4C, L), then the modifiers
        # (HOTKEYF_CONTROL 2 | HOTKEYF_ALT 4).
        hotkey=$(od -An -tx1 -j64 -N2 "$menu/Lexidor – slovo ze schránky.lnk" | tr -d ' ')
        [ "$hotkey" = 4c06 ] || fail "the popup's shortcut has the hotkey bytes $hotkey, not Ctrl+Alt+L (4c06)"
    fi
    found=$("$wine" "$installed/lexidor-find.exe" abstrakce | tr -d '\r')
    grep -q '^abstrakce	' <<<"$found" || fail "the installed lexidor-find.exe does not find abstrakce: $found"
    "$wine" reg query "$key" /v QuietUninstallString | tr -d '\r' | grep -qF 'uninstall.exe" /S' ||
        fail "no QuietUninstallString in $key"
    outside=$(find "$drive_c" -path "$drive_c/users" -prune -o -newer "$marker" -print)
    [ -z "$outside" ] || fail "the install wrote outside the user's folders:
$outside"
    # The uninstaller runs from a copy of itself and returns at once; its work is done when the folder goes.
    "$wine" "$installed/uninstall.exe" /S || fail "uninstall.exe /S failed"
    for _ in $(seq 60); do
        [ -e "$installed" ] || break
        sleep 0.5
    done
    [ -e "$installed" ] && fail "the uninstall left $installed: $(cd "$installed" && find . | head)"
    after=$(state)
    [ "$after" = "$before" ] || fail "the uninstall left the user's folders changed:
$(diff <(echo "$before") <(echo "$after") || true)"
    "$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstall left $key"
    echo "installed into $installed, its Start-menu entries in $menu; uninstalled"
else
    fail "$setup /S did not install"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "ok: $zip"
echo "ok: $setup"
