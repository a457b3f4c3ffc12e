"""Reads the popup through the accessibility bus (AT-SPI), as a screen reader does: finds the window named by its
title and prints the text it shows, its lines as the reader gets them.

Usage: popup_check.py <title> <seconds to wait for the window>
Exit status 0 with the text on standard output, 1 with a message when no such window shows a text."""
import sys
import time

import pyatspi


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def shown_text(title):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is None or window.name != title:
                continue
            for node in walk(window):
                try:
                    text = node.queryText()
                except NotImplementedError:
                    continue
                content = text.getText(0, -1)
                if content:
                    return content
    return None


def main():
    title = sys.argv[1]
    deadline = time.monotonic() + float(sys.argv[2])
    while time.monotonic() < deadline:
        text = shown_text(title)
        if text is not None:
            # Qt gives a line break inside a paragraph as U+2028.
            print(text.replace("\u2028", "\n"))
            return 0
        time.sleep(0.2)
    print("FAIL: no window named %r with a text on the accessibility bus" % title)
    return 1


if __name__ == "__main__":
    sys.exit(main())
