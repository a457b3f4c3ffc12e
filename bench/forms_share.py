#!/usr/bin/env python3
"""How often lexidor-find -m word prints a form's headword first, on the shipped dictionary.

The forms are Hunspell's own: unmunch (package hunspell-tools) expands each sampled headword by its flags in
cs_CZ.dic and cs_CZ.aff, independently of lexidor_morph (it does not follow twofold suffixes: "aféristův" is
its last step, written with its flags, and left out). A form that is itself a headword or a spelling of one
(with case and accents forgiven) is left out: the direct lookup finds that one.

  known      1,000 headwords cs_CZ.dic lists: their forms as typed, without accents, and in capitals;
  unknown    1,000 other listed headwords taken out of a copy of cs_CZ.dic (DICPATH points at it), so that the
             lookup has to borrow their flags from the words that end alike (the headwords that the real list
             lacks have no forms to check against); their forms as typed.

usage: bench/forms_share.py BIN_DIR [MISSES]   (BIN_DIR holds lexidor-find and the lexidor.dat it reads; MISSES:
       how many of the forms that miss to list for each share, default 0)
"""
import json
import os
import subprocess
import sys
import tempfile
import unicodedata

AFF = "/usr/share/hunspell/cs_CZ.aff"
DIC = "/usr/share/hunspell/cs_CZ.dic"
SAMPLE = 1000


def fold(text):
    return "".join(c for c in unicodedata.normalize("NFD", text) if not unicodedata.combining(c)).lower()


def variants(headword):
    return [v.strip() for v in headword.split(",") if v.strip()]


def main():
    bin_dir = sys.argv[1]
    misses = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    find = os.path.join(bin_dir, "lexidor-find")
    with open(os.path.join(bin_dir, "lexidor.dat"), encoding="cp1250") as f:
        lines = f.read().split("\n")
    line_of = {}  # single-word variant -> the 1-based lines of its entries
    folded_headwords = set()
    for n, line in enumerate(lines, 1):
        if "¤" not in line:
            continue
        for v in variants(line.split("¤", 1)[0]):
            folded_headwords.add(fold(v))
            if " " not in v and "/" not in v:
                line_of.setdefault(v, []).append(n)
    dic_lines = {}
    with open(DIC, encoding="utf-8") as f:
        next(f)
        for raw in f:
            raw = raw.rstrip("\n")
            word, _, flags = raw.partition("/")
            dic_lines.setdefault(word, []).append(raw)
    listed = sorted(w for w in line_of if w in dic_lines and any("/" in l for l in dic_lines[w]))
    unlisted = sorted(w for w in line_of if w not in dic_lines)
    step = max(1, len(listed) // (2 * SAMPLE))
    known = listed[0::step][:SAMPLE * 2]
    known, held_out = known[0::2], known[1::2]
    print(f"headwords: {len(line_of)} single-word spellings, {len(listed)} listed with flags in cs_CZ.dic, "
          f"{len(unlisted)} not listed")

    def forms_of(words):
        forms = {}
        with tempfile.TemporaryDirectory() as tmp:
            for word in words:
                path = os.path.join(tmp, "one.dic")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(f"{len(dic_lines[word])}\n" + "\n".join(dic_lines[word]) + "\n")
                out = subprocess.run(["unmunch", path, AFF], capture_output=True, check=True).stdout
                for form in out.decode("utf-8").split():
                    # unmunch writes a twofold suffix's first step with its flags ("aféristův/Y|"): no word.
                    if "/" in form or "|" in form or fold(form) in folded_headwords:
                        continue
                    try:
                        form.encode("cp1250")
                    except UnicodeEncodeError:
                        continue
                    forms.setdefault(form, word)
        return forms

    def share(forms, transform, env=None):
        queries = [transform(f) for f in forms]
        out = subprocess.run([find, "--batch", "-j", "-m", "word"], input="\n".join(queries) + "\n",
                             capture_output=True, text=True, env=env).stdout.splitlines()
        assert len(out) == len(queries), (len(out), len(queries))
        first = 0
        anywhere = 0
        listed = 0
        for (form, word), answer in zip(forms.items(), out):
            entries = json.loads(answer)["entries"]
            lines_found = [e["line"] for e in entries]
            if lines_found and lines_found[0] in line_of[word]:
                first += 1
            elif listed < misses:
                listed += 1
                print(f"  miss: {json.loads(answer)['query']} (of {word}) -> {[e['word'] for e in entries]}")
            if any(n in line_of[word] for n in lines_found):
                anywhere += 1
        return first, anywhere, len(queries)

    def report(name, result):
        first, anywhere, total = result
        print(f"{name}: {first}/{total} = {100.0 * first / total:.1f}% print the headword first "
              f"({100.0 * anywhere / total:.1f}% print it at all)")

    known_forms = forms_of(known)
    print(f"known: {len(known)} headwords, {len(known_forms)} forms made by unmunch")
    report("known, as typed", share(known_forms, lambda f: f))
    report("known, without accents", share(known_forms, lambda f: "".join(
        c for c in unicodedata.normalize("NFD", f) if not unicodedata.combining(c))))
    report("known, in capitals", share(known_forms, lambda f: f.upper()))

    held_forms = forms_of(held_out)
    with tempfile.TemporaryDirectory() as tmp:
        os.symlink(AFF, os.path.join(tmp, "cs_CZ.aff"))
        held = set(held_out)
        with open(DIC, encoding="utf-8") as f, open(os.path.join(tmp, "cs_CZ.dic"), "w", encoding="utf-8") as out:
            kept = [l for l in f.read().split("\n")[1:] if l and l.split("/")[0] not in held]
            out.write(f"{len(kept)}\n" + "\n".join(kept) + "\n")
        env = dict(os.environ, DICPATH=tmp)
        print(f"unknown: {len(held_out)} headwords taken out of cs_CZ.dic, {len(held_forms)} forms made by unmunch")
        report("unknown (flags borrowed), as typed", share(held_forms, lambda f: f, env))


if __name__ == "__main__":
    main()
