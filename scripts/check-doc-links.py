#!/usr/bin/env python3
"""Checks that the installed guide holds together: every link of every Markdown page below DOC_DIR (the README,
the guide's pages, their pictures) names a file that is there, and a #part of a page a heading that it has; and
every file of the guide that a manual page names (/usr/share/doc/lexidor/...) is there too. Links to the web
are left alone. Prints each dead link and exits 1 when there is one.

  scripts/check-doc-links.py DOC_DIR [MAN_DIR]
  scripts/check-doc-links.py root/usr/share/doc/lexidor root/usr/share/man     -> "ok: 14 pages, 96 links..."
"""

import gzip
import pathlib
import re
import subprocess
import sys
import unicodedata

INSTALLED_DOC = "/usr/share/doc/lexidor/"
# [text](target) and ![alt](target), the target up to a blank or the closing parenthesis; <url> and
# [text](<target>) are not used in these pages.
LINK = re.compile(r"!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")


def slug(heading):
    """The anchor a heading gets, as GitHub makes it: "Making one from a table: `lexidor-import`" ->
    "making-one-from-a-table-lexidor-import"."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading).lower()
    kept = []
    for ch in text:
        if ch in " -_" or unicodedata.category(ch)[0] in "LN":
            kept.append("-" if ch == " " else ch)
    return "".join(kept)


def page_lines(path):
    """The lines of a page outside its code blocks, where a link is only text."""
    inside = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield number, line


def anchors(path, cache={}):
    """The anchors of a page's headings; a heading met again gets -1, -2... as GitHub numbers them."""
    if path not in cache:
        found, seen = set(), {}
        for _, line in page_lines(path):
            match = HEADING.match(line)
            if match:
                base = slug(match.group(2))
                found.add(f"{base}-{seen[base]}" if base in seen else base)
                seen[base] = seen.get(base, 0) + 1
        cache[path] = found
    return cache[path]


def check_pages(doc):
    dead, pages, links = [], 0, 0
    for page in sorted(doc.rglob("*.md")):
        pages += 1
        for number, line in page_lines(page):
            for match in LINK.finditer(re.sub(r"`[^`]*`", "", line)):
                target = match.group(1)
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue
                links += 1
                name, _, part = target.partition("#")
                file = (page.parent / name).resolve() if name else page.resolve()
                where = f"{page.relative_to(doc)}:{number}: {target}"
                if not file.is_relative_to(doc) or not file.is_file():
                    dead.append(f"{where}: no such file in the installed guide")
                elif part and file.suffix == ".md" and part not in anchors(file):
                    dead.append(f"{where}: {file.name} has no heading #{part}")
    return dead, pages, links


def check_manual_pages(doc, man):
    dead, named = [], 0
    for page in sorted(man.rglob("*.[0-9]*")):
        raw = gzip.decompress(page.read_bytes()) if page.suffix == ".gz" else page.read_bytes()
        # As the reader sees it: the page rendered, so that no roff escape hides or splits a path.
        text = subprocess.run(["man", "-l", "-"], input=raw, capture_output=True, check=True,
                              env={"MANWIDTH": "10000", "LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"}).stdout
        text = re.sub(rb".\x08", b"", text).decode("utf-8", "replace")
        for path in re.findall(re.escape(INSTALLED_DOC) + r"[^\s,;:)\"'<>]*", text):
            named += 1
            rest = path[len(INSTALLED_DOC):].rstrip(".")
            if not (doc / rest).exists():
                dead.append(f"{page.relative_to(man)}: {path}: not in the installed guide")
    return dead, named


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: check-doc-links.py DOC_DIR [MAN_DIR]")
    doc = pathlib.Path(sys.argv[1]).resolve()
    if not (doc / "README.md").is_file():
        sys.exit(f"check-doc-links: no README.md in {doc}")
    dead, pages, links = check_pages(doc)
    named = 0
    if len(sys.argv) == 3:
        more, named = check_manual_pages(doc, pathlib.Path(sys.argv[2]))
        dead += more
    for line in dead:
        print(f"dead link: {line}", file=sys.stderr)
    if dead:
        return 1
    print(f"ok: {pages} pages, {links} links, {named} places in manual pages, all found in {doc}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
