"""What a screen reader learns of the running program over the desktop's
accessibility bus: starts the program, finds it among the bus's
applications, and walks its window as a reader does.

    atspi_walk.py PROGRAM

Run by the test registration inside x11-session.sh --bus (a private X server
and session bus). Exits 0 when everything is announced as it should be, 1
with the differences otherwise, 77 (skipped) without pyatspi.
"""
import os
import subprocess
import sys
import time

try:
    import pyatspi
except ImportError:
    print("SKIP: pyatspi is not installed (package python3-pyatspi)", file=sys.stderr)
    sys.exit(77)

CAPTION = "Barrel Weight Calculator" + " " * 18 + "Quellmark"
APPLICATION = "Barrel Weight Calculator"
# Each input box: the label that names it and the text it starts with.
INPUTS = [
    ("Barrel Length", "27.0"), ("Bore Size", ".308"), ("Thread Length", "1.0"),
    ("Cylinder Length", "5.0"), ("Taper Length", "19.0"), ("Thread Diameter", "1.00"),
    ("Cylinder Diameter", "1.20"), ("Muzzle Diameter", ".825"), ("Number of Flutes", "6"),
    ("Flute Width", ".219"), ("Flute Depth", ".125"), ("Flute Length", "18.0"),
]


def find_application(timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == APPLICATION:
                return app
        time.sleep(0.2)
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def announce(node):
    """Name, role and value, the way a reader speaks a focused box."""
    text = node.queryText().getText(0, -1)
    return f"{node.name}, {node.getRoleName()}, {text}"


def main():
    program = sys.argv[1]
    child = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    problems = []
    try:
        app = find_application(30)
        if app is None:
            print("the program never appeared on the accessibility bus", file=sys.stderr)
            return 1
        windows = [w for w in app if w is not None]
        if len(windows) != 1:
            print(f"FAIL: {len(windows)} windows instead of one", file=sys.stderr)
            return 1
        window = windows[0]
        print(f"window: {window.getRoleName()} \"{window.name}\"")
        if window.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG):
            problems.append(f"the window's role is {window.getRoleName()}, not frame or dialog")
        if window.name != CAPTION:
            problems.append(f"the window is named \"{window.name}\"")

        boxes = {}
        for node in descendants(window):
            if node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                boxes.setdefault(node.name, node)
        for caption, start in INPUTS:
            box = boxes.get(caption)
            if box is None:
                problems.append(f"no box is named \"{caption}\"")
                continue
            spoken = announce(box)
            print(spoken)
            if spoken != f"{caption}, text, {start}":
                problems.append(f"\"{caption}\" is announced as \"{spoken}\"")
            labels = [target
                      for relation in box.getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
            if [(label.getRoleName(), label.name) for label in labels] != [("label", caption)]:
                problems.append(f"\"{caption}\" is labelled by "
                                f"{[(label.getRoleName(), label.name) for label in labels]}")
    finally:
        child.terminate()
        try:
            _, errors = child.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            child.kill()
            _, errors = child.communicate()
        if errors:
            sys.stderr.write(errors.decode(errors="replace"))
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
