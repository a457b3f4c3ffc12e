#!/usr/bin/env bash
# Rebuilds the bundled dictionary lexidor.dat (Windows-1250, CR LF) from its reviewable UTF-8 source.
#
#   assets/make-sample.sh [SOURCE [OUTPUT]]
#
# SOURCE defaults to lexidor-sample.txt and OUTPUT to lexidor.dat, both beside this script.
# The source is UTF-8 with LF line endings, one entry a line: word¤meaning.
# Nothing is written unless the whole source converts: iconv runs without //TRANSLIT or -c, so a
# character with no Windows-1250 form stops the script instead of turning into "?" or vanishing.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/lexidor-sample.txt}
out=${2:-$here/lexidor.dat}

fail() {
    echo "make-sample.sh: $*" >&2
    exit 1
}

[[ -f $src ]] || fail "no source file $src"
[[ -s $src ]] || fail "$src is empty"
# A CR in the source would end up doubled before the LF we add.
if grep -q $'\r' "$src"; then
    fail "$src contains CR characters; keep the source in LF line endings"
fi
[[ $(tail -c 1 "$src" | od -An -tx1 | tr -d ' ') == 0a ]] || fail "$src does not end with a line break"

tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp" "$tmp.1250"' EXIT

if ! iconv -f UTF-8 -t WINDOWS-1250 "$src" >"$tmp.1250" 2>/dev/null; then
    # iconv reports a byte offset; people edit the source by line, so name the lines.
    echo "make-sample.sh: $src has invalid UTF-8 or characters with no Windows-1250 form:" >&2
    n=0
    while IFS= read -r line; do
        n=$((n + 1))
        printf '%s\n' "$line" | iconv -f UTF-8 -t WINDOWS-1250 >/dev/null 2>&1 || echo "  line $n: $line" >&2
    done <"$src"
    exit 1
fi

# In Windows-1250 the separator "¤" is the single byte 0xA4, so byte-wise checks are exact here.
# Every line must be word¤meaning with a non-empty word and meaning and no second separator:
# the sample is what people copy when they write their own file.
if bad=$(grep -n -v $'^[^\xa4]\\{1,\\}\xa4[^\xa4]\\{1,\\}$' "$tmp.1250"); then
    echo "make-sample.sh: lines not in the form word¤meaning (one separator, both parts non-empty):" >&2
    cut -d: -f1 <<<"$bad" | sed 's/^/  line /' >&2
    exit 1
fi

sed 's/$/\r/' "$tmp.1250" >"$tmp"
chmod 644 "$tmp"
mv -f "$tmp" "$out"
echo "make-sample.sh: wrote $(wc -l <"$out") entries to $out"
