"""Reads the running window through the accessibility bus (AT-SPI), as a screen reader does, and checks that the
three combo boxes can be told apart: on Linux Qt names a combo box by its current text ("30", "0 - 0", ...), so
the page-size box must be labelled by "Načítat po:" and every box must carry a description of its own.

Usage: accessibility_check.py <seconds to wait for the window>
Exit status 0 when the checks pass, 1 with a message otherwise."""
import sys
import time

import pyatspi

CAPTION = "Lexidor cizích slov - [by Brelk]"


def find_frame(deadline):
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for frame in app:
                if frame is not None and frame.name == CAPTION:
                    return frame
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def main():
    frame = find_frame(time.monotonic() + float(sys.argv[1]))
    if frame is None:
        print("FAIL: no window named %r on the accessibility bus" % CAPTION)
        return 1
    boxes = [node for node in walk(frame) if node.getRole() == pyatspi.ROLE_COMBO_BOX]
    failures = []
    if len(boxes) != 3:
        failures.append("%d combo boxes, expected 3" % len(boxes))
    seen = {}
    for box in boxes:
        labels = [target.name
                  for relation in box.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
        seen[box.name] = (labels, box.description)
        print("combo box %r: labelled by %r, description %r" % (box.name, labels, box.description))
        if not box.description or box.description == box.name:
            failures.append("box %r has no description of its own" % box.name)
    page_size = seen.get("30")
    if page_size is None:
        failures.append("no box shows the page size 30")
    elif page_size[0] != ["Načítat po:"]:
        failures.append("the page-size box is labelled by %r, expected 'Načítat po:'" % page_size[0])
    descriptions = [description for _, description in seen.values()]
    if len(set(descriptions)) != len(descriptions):
        failures.append("two boxes share a description: %r" % descriptions)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
