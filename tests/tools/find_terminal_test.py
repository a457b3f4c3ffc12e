"""lexidor-find with no query on a terminal, as a person uses it: standard input and standard error on a
pseudo-terminal, standard output a pipe. Each typed line is looked up; the arrow key brings the last line back
(GNU readline's history), and Ctrl+D ends the session with status 0.

Usage: find_terminal_test.py <lexidor-find>
Exit status 0 when the checks pass, 1 with a message otherwise."""
import os
import select
import subprocess
import sys
import tempfile
import time

DICTIONARY = "abeceda\xa4seznam p\xedsmen\r\nabsint\xa4pelyn\xeck\r\n\xe8aj\xa4n\xe1poj\r\n".encode("latin-1")


def read_until(fd, needle, seconds=20):
    """What fd gives until it has given needle (bytes)."""
    seen = b""
    deadline = time.monotonic() + seconds
    while needle not in seen:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise AssertionError("waited for %r, saw %r" % (needle, seen))
        chunk = os.read(fd, 4096)
        if not chunk:
            raise AssertionError("ended before %r, saw %r" % (needle, seen))
        seen += chunk
    return seen


def main():
    program = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        dictionary = os.path.join(work, "d.dat")
        with open(dictionary, "wb") as f:
            f.write(DICTIONARY)
        master, slave = os.openpty()
        child = subprocess.Popen([program, "-d", dictionary, "-f"], stdin=slave, stderr=slave,
                                 stdout=subprocess.PIPE, env=dict(os.environ, TERM="dumb"))
        os.close(slave)
        read_until(master, b"lexidor-find> ")
        answers = []
        # A word, the same again by the arrow key, one with its accent forgiven, one that finds nothing, Ctrl+D.
        for typed, answer in [(b"abe\r", b"abeceda\tseznam p\xc3\xadsmen\n"),
                              (b"\x1b[A\r", b"abeceda\tseznam p\xc3\xadsmen\n"),
                              ("čaj\r".encode(), "čaj\tnápoj\n".encode()),
                              (b"abecedy\r", None)]:
            os.write(master, typed)
            if answer is not None:
                line = read_until(child.stdout.fileno(), answer)
                answers.append(line)
            shown = read_until(master, b"lexidor-find> ")
            if answer is None and b"did you mean: abeceda" not in shown:
                failures.append("no near word for abecedy: %r" % shown)
        os.write(master, b"\x04")
        try:
            status = child.wait(20)
        except subprocess.TimeoutExpired:
            child.kill()
            failures.append("Ctrl+D did not end it")
            status = None
        rest = child.stdout.read()
        os.close(master)
        if status != 0:
            failures.append("status %r after Ctrl+D, expected 0" % status)
        if rest:
            failures.append("more output than the answers: %r" % rest)
        print("answers: %r" % answers)
        # -d - takes the dictionary from standard input, so a terminal there is no session: a query is needed.
        master, slave = os.openpty()
        refused = subprocess.run([program, "-d", "-"], stdin=slave, capture_output=True, timeout=20)
        os.close(slave)
        os.close(master)
        if refused.returncode != 2 or b"QUERY is required" not in refused.stderr:
            failures.append("-d - on a terminal: %r %r" % (refused.returncode, refused.stderr))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
