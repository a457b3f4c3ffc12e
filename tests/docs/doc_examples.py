#!/usr/bin/env python3
"""Runs every shell example of the documentation against the built tools and the dictionary beside them.

    doc_examples.py --bin BUILD/bin [--source REPO] [--print | --update] [FILE.md ...]

Where the examples are:
  - README.md, docs/*.md and docs/cs/*.md: every ```console and ```sh block. In a console block a line "$ COMMAND" is run
    and the lines after it, up to the next "$ " line or the block's end, are what it must print (standard
    output, then standard error); a last line "(exit status N)" says it ends with N, otherwise it must end
    with 0. A sh block is commands only (a trailing "\\" joins lines): each must end with 0.
    An HTML comment "<!-- not run: REASON -->" on the line above a block skips it, and the run names it.
    Outside the blocks, an inline `lexidor-find ...` (any of the four tools and a blank) is a command too, and
    must end with 0, so that prose and tables cannot name an example that finds nothing.
  - the "Examples:" part of each tool's --help: each "  lexidor-... COMMAND   what it does" line must end
    with 0 (a lookup that finds nothing ends with 1). The tools' manual pages are made from --help.
  - dist/linux/*.1 and dist/linux/cs/*.1 (the pages written by hand): the lines between .EX and .EE, as a sh block.

Each document runs in a temporary folder of its own, which is also HOME: files one example writes are there for
the next ones of the same document, and the tools come first on PATH. The --help examples find words.txt,
queries.txt and slovnik.dat (a copy of the dictionary) in theirs.

--print shows what every example gives now; --update writes that output into the console blocks of the Markdown
files (then read the diff: a changed output may be a fault of the program, not of the document).
"""

import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

TOOLS = ("lexidor-find", "lexidor-import", "lexidor-export", "lexidor-check")
STATUS_LINE = re.compile(r"^\(exit status (\d+)\)$")
SKIP_MARK = re.compile(r"^<!--\s*not run:\s*(.*?)\s*-->$")
INLINE = re.compile(r"`(lexidor-(?:find|import|export|check) [^`]*)`")
FENCE = re.compile(r"^```\s*([A-Za-z0-9_-]*)\s*$")
TIMEOUT = 120


@dataclass
class Example:
    where: str  # FILE:LINE
    command: str
    expected: list | None = None  # lines a console example shows; None: output not checked
    status: int = 0
    # For --update: the Markdown file and the range of its lines (0-based, end excluded) that hold the output.
    path: str | None = None
    output_span: tuple | None = None
    got: list = field(default_factory=list)
    got_status: int = 0


@dataclass
class Document:
    name: str
    examples: list
    skipped: list  # (where, reason)
    setup: callable = None


def join_continued(lines):
    """Shell lines with the "\\" at their ends joined; each item is (offset of its first line, text)."""
    joined, start, parts = [], None, []
    for i, line in enumerate(lines):
        if start is None:
            start = i
        if line.endswith("\\"):
            parts.append(line[:-1].rstrip())
            continue
        parts.append(line)
        joined.append((start, " ".join(p.strip() for p in parts)))
        start, parts = None, []
    if parts:
        joined.append((start, " ".join(p.strip() for p in parts)))
    return joined


def sh_examples(lines, first_line, rel, path):
    examples = []
    for offset, command in join_continued(lines):
        if command.strip() and not command.lstrip().startswith("#"):
            examples.append(Example(f"{rel}:{first_line + offset}", command.strip(), path=path))
    return examples


def console_examples(lines, first_index, rel, path):
    """first_index: the 0-based line number in the file of lines[0]."""
    examples, current = [], None

    def close(end):
        if current is None:
            return
        shown = lines[current.output_span[0] - first_index:end - first_index]
        while shown and not shown[-1].strip():
            shown.pop()
            end -= 1
        if shown and STATUS_LINE.match(shown[-1]):
            current.status = int(STATUS_LINE.match(shown[-1]).group(1))
            shown = shown[:-1]
        current.expected = [s.rstrip() for s in shown]
        current.output_span = (current.output_span[0], end)
        examples.append(current)

    for i, line in enumerate(lines):
        if line.startswith("$ "):
            close(first_index + i)
            current = Example(f"{rel}:{first_index + i + 1}", line[2:].strip(), path=path,
                              output_span=(first_index + i + 1, None))
        elif current is None and line.strip():
            raise SystemExit(f"{rel}:{first_index + i + 1}: a console block must begin with a \"$ \" line")
    close(first_index + len(lines))
    return examples


def markdown_document(path, rel):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    examples, skipped = [], []
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            for command in INLINE.findall(lines[i]):
                examples.append(Example(f"{rel}:{i + 1}", command, path=path))
            i += 1
            continue
        lang, start = m.group(1), i
        end = start + 1
        while end < len(lines) and lines[end].strip() != "```":
            end += 1
        if end == len(lines):
            raise SystemExit(f"{rel}:{start + 1}: a code block without its closing ```")
        body = lines[start + 1:end]
        if lang in ("sh", "console"):
            above = start - 1
            while above >= 0 and not lines[above].strip():
                above -= 1
            mark = SKIP_MARK.match(lines[above].strip()) if above >= 0 else None
            if mark:
                skipped.append((f"{rel}:{start + 1}", mark.group(1)))
            elif lang == "sh":
                examples += sh_examples(body, start + 2, rel, path)
            else:
                examples += console_examples(body, start + 1, rel, path)
        i = end + 1
    return Document(rel, examples, skipped)


def help_document(tool, bin_dir, dictionary):
    program = os.path.join(bin_dir, tool)
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    examples, in_examples = [], False
    for number, line in enumerate(text.split("\n"), 1):
        if line.strip() == "Examples:":
            in_examples = True
            continue
        if in_examples and not line.startswith("  "):
            in_examples = False
        if in_examples and line.strip().startswith(TOOLS):
            command = re.split(r"\s{2,}", line.strip())[0]
            examples.append(Example(f"{tool} --help:{number}", command))

    def setup(folder):
        # The files the examples name: a few words and queries (one of each finds nothing) and another dictionary.
        with open(os.path.join(folder, "words.txt"), "w", encoding="utf-8") as f:
            f.write("abusus\nfilozofie\nkočkopes\n")
        with open(os.path.join(folder, "queries.txt"), "w", encoding="utf-8") as f:
            f.write("lék\nvěda o\nkočkopes\n")
        shutil.copy(dictionary, os.path.join(folder, "slovnik.dat"))

    return Document(f"{tool} --help", examples, [], setup)


def man_document(path, rel):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    examples, block = [], None
    for i, line in enumerate(lines):
        if line.strip() == ".EX":
            block = (i + 1, [])
        elif line.strip() == ".EE" and block:
            text = [re.sub(r"\\(.)", r"\1", s) for s in block[1]]  # roff escapes: \- is -
            examples += sh_examples(text, block[0] + 1, rel, path)
            block = None
        elif block is not None:
            block[1].append(line)
    return Document(rel, examples, [])


def run(example, folder, env):
    result = subprocess.run(["bash", "-o", "pipefail", "-c", example.command], cwd=folder, env=env,
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
    out = (result.stdout + result.stderr).decode("utf-8", "replace").split("\n")
    out = [s.rstrip() for s in out]
    while out and not out[-1]:
        out.pop()
    example.got, example.got_status = out, result.returncode


def passed(example):
    if example.got_status != example.status:
        return False
    return example.expected is None or example.expected == example.got


def update_file(path, examples):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    # From the end, so that the spans of the earlier examples stay where they are.
    for ex in sorted(examples, key=lambda e: e.output_span[0], reverse=True):
        shown = list(ex.got) + ([f"(exit status {ex.got_status})"] if ex.got_status else [])
        lines[ex.output_span[0]:ex.output_span[1]] = shown
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", required=True, help="the folder of the built tools and their lexidor.dat")
    parser.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--print", action="store_true", help="show what every example gives now")
    mode.add_argument("--update", action="store_true", help="write what console examples give into the Markdown")
    parser.add_argument("files", nargs="*", help="only these Markdown files (default: README.md, docs/*.md, "
                        "the tools' --help and dist/linux/*.1)")
    args = parser.parse_args()

    source = os.path.abspath(args.source)
    bin_dir = os.path.abspath(args.bin)
    dictionary = os.path.join(bin_dir, "lexidor.dat")
    for program in TOOLS:
        if not os.access(os.path.join(bin_dir, program), os.X_OK):
            raise SystemExit(f"no {program} in {bin_dir}")
    if not os.path.isfile(dictionary):
        raise SystemExit(f"no lexidor.dat in {bin_dir}")

    documents = []
    if args.files:
        for name in args.files:
            documents.append(markdown_document(os.path.abspath(name), os.path.relpath(name, source)))
    else:
        docs = os.path.join(source, "docs")
        pages = ["README.md"] + sorted(os.path.join("docs", n) for n in os.listdir(docs) if n.endswith(".md"))
        czech = os.path.join(docs, "cs")
        pages += sorted(os.path.join("docs", "cs", n) for n in os.listdir(czech) if n.endswith(".md"))
        for rel in pages:
            documents.append(markdown_document(os.path.join(source, rel), rel))
        for tool in TOOLS:
            documents.append(help_document(tool, bin_dir, dictionary))
        for folder in (os.path.join("dist", "linux"), os.path.join("dist", "linux", "cs")):
            man = os.path.join(source, folder)
            for name in sorted(n for n in os.listdir(man) if n.endswith(".1")):
                documents.append(man_document(os.path.join(man, name), os.path.join(folder, name)))
        if not documents[0].examples:
            raise SystemExit("README.md: no examples found; the reader of this test has lost its way")

    failures, count, skips = [], 0, 0
    for doc in documents:
        with tempfile.TemporaryDirectory(prefix="doc-examples-") as folder:
            env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""), HOME=folder,
                       LC_ALL="C.UTF-8", LANG="C.UTF-8", TMPDIR=folder)
            env.pop("XDG_DATA_DIRS", None)
            env.pop("LANGUAGE", None)  # which gettext reads even in C.UTF-8: the documents show the English output
            if doc.setup:
                doc.setup(folder)
            for ex in doc.examples:
                run(ex, folder, env)
                count += 1
                ok = passed(ex)
                if args.print:
                    print(f"{ex.where}\n$ {ex.command}")
                    print("\n".join(ex.got + ([f"(exit status {ex.got_status})"] if ex.got_status else [])))
                    print()
                elif not ok:
                    failures.append(ex)
                    print(f"FAILED {ex.where}: {ex.command}")
                    if ex.got_status != ex.status:
                        print(f"  exit status {ex.got_status}, the document expects {ex.status}")
                    if ex.expected is not None and ex.expected != ex.got:
                        for d in difflib.unified_diff(ex.expected, ex.got, "the document", "the program now",
                                                      lineterm=""):
                            print("  " + d)
                    elif ex.expected is None:
                        print("  " + "\n  ".join(ex.got[:10]))
                else:
                    print(f"ok {ex.where}: {ex.command}")
        for where, reason in doc.skipped:
            skips += 1
            print(f"not run {where}: {reason}")
        if not doc.examples and not doc.skipped:
            print(f"{doc.name}: no examples")

    if args.update:
        for path in sorted({ex.path for ex in failures if ex.path and ex.output_span}):
            update_file(path, [ex for ex in failures if ex.path == path and ex.output_span])
            print(f"updated {os.path.relpath(path, source)}")
        left = [ex for ex in failures if not ex.output_span]
        if left:
            print(f"{len(left)} failing examples show no output to update (sh blocks, --help, man pages): "
                  "mend them by hand")
    print(f"{count} examples run, {count - len(failures)} passed, {len(failures)} failed, {skips} blocks not run")
    return 1 if failures and not (args.update and not [ex for ex in failures if not ex.output_span]) else 0


if __name__ == "__main__":
    sys.exit(main())
