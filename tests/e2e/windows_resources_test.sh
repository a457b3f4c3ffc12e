#!/usr/bin/env bash
# Compiles the Windows resource script with the (cross) resource compiler and reads the result back, so that a
# wrong version record, a description garbled by the file's encoding or a missing icon image is caught on Linux.
# Usage: windows_resources_test.sh <windres> <path/to/program.rc> <program>   e.g. ... lexidor-popup.rc lexidor-popup
set -euo pipefail
windres=$1
script=$2
program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Run from another folder, as a build does from its build tree: the script names the icon by its full path.
cd "$work"
"$windres" "$script" -O coff -o "$work/lexidor.o"
"$windres" "$script" -O res -o "$work/lexidor.res"
"$windres" -J res -O rc -i "$work/lexidor.res" >"$work/decompiled.rc"

# Lines of the decompiled script. windres prints non-ASCII characters of wide strings as octal escapes:
# \355 is U+00ED, the i with acute of "cizich"; a file read in the wrong code page gives other characters.
fail=0
while IFS= read -r expected; do
    if ! grep -qF -- "$expected" "$work/decompiled.rc"; then
        echo "FAIL: the compiled resources lack: $expected" >&2
        fail=1
    fi
done <<LINES
LANGUAGE 5, 1
"MAINICON" 14 /* RT_GROUP_ICON */
0, 1, 5,	 /* Has 5 elements.  */
"\100\100\000\000", 1, 32,
"\060\060\000\000", 1, 32,
"\040\040\000\000", 1, 32,
"\030\030\000\000", 1, 32,
"\020\020\000\000", 1, 32,
 FILEVERSION 1, 0, 0, 0
 PRODUCTVERSION 1, 0, 0, 0
BLOCK "040504E2"
VALUE "FileDescription", L"Lexidor ciz\355ch slov"
VALUE "Translation", 0x405, 1250
VALUE "OriginalFilename", "$program.exe"
LINES

if [ "$fail" -ne 0 ]; then
    echo "--- decompiled resources (without icon data) ---" >&2
    grep -v -e '^ *0x' -e '^ *"[\]' "$work/decompiled.rc" >&2 || true
    exit 1
fi
echo "$(basename "$script"): icon group of 5 32-bit images and the Czech version record compile as intended"
