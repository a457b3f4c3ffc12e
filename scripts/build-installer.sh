#!/usr/bin/env bash
# Makes the Windows installer lexidor-<version>-setup.exe from the unpacked Windows ZIP, with NSIS's makensis
# (Debian's nsis) and dist/windows/lexidor.nsi: the same files as the ZIP, the Start-menu entries (the window and
# the popup with its hotkey Ctrl+Alt+L when the ZIP holds them, a console in the tools' folder, the guide), an
# uninstaller, installed for the current user without administrator rights.
#
#   scripts/build-installer.sh FOLDER OUTFILE      (FOLDER: the ZIP unpacked, lexidor-<version>-win64/)
#
# scripts/check-windows-package.sh makes it beside the ZIP and tries it under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || {
    echo "usage: $0 FOLDER OUTFILE" >&2
    exit 2
}
folder=$(cd "$1" && pwd)
out=$2
version=$(sed -n 's/^project(Lexidor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
command -v makensis >/dev/null || {
    echo "build-installer.sh: makensis is missing; scripts/setup.sh installs nsis" >&2
    exit 1
}
[ -f "$folder/lexidor-find.exe" ] || {
    echo "build-installer.sh: $folder holds no lexidor-find.exe: not an unpacked Windows ZIP" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each file installed by name, and removed by name: the uninstaller touches nothing it did not put there.
nsis_path() { printf '%s' "$1" | tr '/' '\\'; }
{
    (cd "$folder" && find . -type d -printf '%P\n' | LC_ALL=C sort) | while IFS= read -r dir; do
        echo "SetOutPath \"\$INSTDIR${dir:+\\$(nsis_path "$dir")}\""
        (cd "$folder" && find "./$dir" -mindepth 1 -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort) |
            while IFS= read -r file; do
                echo "File \"$folder/${dir:+$dir/}$file\""
            done
    done
    echo 'SetOutPath "$INSTDIR"'
} >"$work/files.nsh"
{
    (cd "$folder" && find . -type f -printf '%P\n' | LC_ALL=C sort) | while IFS= read -r file; do
        echo "Delete \"\$INSTDIR\\$(nsis_path "$file")\""
    done
    # The deepest folders first; RMDir removes only an empty one.
    (cd "$folder" && find . -mindepth 1 -type d -printf '%P\n' | LC_ALL=C sort -r) | while IFS= read -r dir; do
        echo "RMDir \"\$INSTDIR\\$(nsis_path "$dir")\""
    done
} >"$work/unfiles.nsh"

makensis -V2 -NOCD "-DVERSION=$version" "-DSOURCE=$folder" "-DFILES=$work/files.nsh" "-DUNFILES=$work/unfiles.nsh" \
    "-DICON=$PWD/assets/icons/lexidor.ico" "-DOUTFILE=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")" \
    dist/windows/lexidor.nsi
echo "$out"
