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


# The Results Table window's first headings and what a reader hears of the
# first row's first cells, the template's barrel.
TABLE_HEADINGS = ["Barrel Weight (lb)", "Barrel Length (in)", "Bore Size (in)", "Thread Length (in)"]
TABLE_CELLS = ["5.18", "27.0", ".308", "1.0"]


def wait_for(find, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    return None


def walk_results_table(app, window):
    """Computes a row, opens the Results Table window from the list by its
    keys and reads it: its headings and its first row's cells."""
    nodes = list(descendants(window))
    compute = next((n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                    and n.name == "Compute Barrel Weight"), None)
    results = next((n for n in nodes if n.name == "Results"), None)
    if compute is None or results is None:
        return ["no Compute Barrel Weight button or Results list"]
    compute.queryAction().doAction(0)
    # Its keys, Ctrl+T, with the list focused, by the key codes of the test
    # X server's own keymap (Control_L 37, t 28). With no window manager the
    # keyboard goes to the window under the pointer: the list is clicked.
    extents = results.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(extents.x + 30, extents.y + 10, "abs")
    pyatspi.Registry.generateMouseEvent(extents.x + 30, extents.y + 10, "b1c")
    results.queryComponent().grabFocus()
    time.sleep(0.5)
    pyatspi.Registry.generateKeyboardEvent(37, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(28, None, pyatspi.KEY_PRESSRELEASE)
    pyatspi.Registry.generateKeyboardEvent(37, None, pyatspi.KEY_RELEASE)
    table_window = wait_for(lambda: next((w for w in app if w is not None and w.name == "Results Table"), None), 10)
    if table_window is None:
        names = [w.name for w in app if w is not None]
        return [f"no Results Table window came up for Ctrl+T in the list (windows: {names})"]
    table = next((n for n in descendants(table_window) if n.getRole() == pyatspi.ROLE_TABLE), None)
    if table is None:
        return ["the Results Table window holds no table"]
    problems = []
    cells = table.queryTable()
    headings = [cells.getColumnHeader(i).name if cells.getColumnHeader(i) else cells.getColumnDescription(i)
                for i in range(len(TABLE_HEADINGS))]
    print(f"Results Table headings: {headings}")
    if headings != TABLE_HEADINGS:
        problems.append(f"the Results Table's headings are heard as {headings}")
    heard = [cells.getAccessibleAt(0, i).name for i in range(len(TABLE_CELLS))]
    print(f"Results Table first row: {heard}")
    if heard != TABLE_CELLS:
        problems.append(f"the Results Table's first row is heard as {heard}")
    return problems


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
        problems += walk_results_table(app, window)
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
