#!/usr/bin/env bash
# Checks the layout of the C++ code against .clang-format and the shell scripts with shellcheck, changing
# nothing; with --fix it formats the C++ code in place instead of failing on it.
# clang-format-15 is the oldest of Debian's that knows every key of .clang-format (InsertBraces).
#
#   scripts/lint.sh          check (CI runs this)
#   scripts/lint.sh --fix    format the C++ code in place, then check the scripts
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=$(command -v clang-format-15 || true)
if [ -z "$clang_format" ]; then
    echo "lint: clang-format-15 is missing; scripts/setup.sh installs it" >&2
    exit 1
fi

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
mapfile -t scripts < <(git ls-files '*.sh' .ci/run)

status=0
if [ "${1:-}" = "--fix" ]; then
    "$clang_format" -i "${sources[@]}"
elif ! "$clang_format" --dry-run -Werror "${sources[@]}"; then
    echo "lint: the C++ code above is not laid out as .clang-format says; scripts/lint.sh --fix lays it out" >&2
    status=1
fi
# Warnings and errors only: the notes are matters of taste (a quoted number, a useless cat).
if ! shellcheck -x -S warning "${scripts[@]}"; then
    status=1
fi
[ $status -eq 0 ] && echo "lint: ${#sources[@]} C++ files and ${#scripts[@]} scripts are clean"
exit $status
