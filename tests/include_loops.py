#!/usr/bin/env python3
"""Fails when the program's units, or its folders, include each other in a loop.

A unit is a source file and its header. Its includes are the quoted ones
that name another unit of the program; a loop among them means that no unit
of it can be read, built or tested without the others.

A folder (platform/, platform/print/, calc/, ...) includes another when one
of its units includes a unit of the other. Folders are meant to lie in
layers, each including only those below it, so a loop among them is a
fault even where no two units loop: it is checked for each folder, and for
each of the program's top folders taken whole with the folders below it.
Prints each loop, and for a folder loop each of its steps with the
includes that make it.
"""
import os
import re
import sys

FOLDERS = ("text", "platform", "calc", "report", "form", "app")


def includes(root):
    """Each unit of the program and the units it includes."""
    by_name = {}
    for folder in FOLDERS:
        for path, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    by_name[name] = os.path.join(path, name)
    found = []
    for name, path in by_name.items():
        unit = os.path.relpath(os.path.splitext(path)[0], root)
        with open(path, encoding="utf-8") as source:
            for included in re.findall(r'^\s*#\s*include\s+"([^"]+)"', source.read(), re.M):
                other = by_name.get(os.path.basename(included))
                if other:
                    found.append((unit, os.path.relpath(path, root), os.path.relpath(os.path.splitext(other)[0], root)))
    return sorted(by_name.values()), found


def units(root):
    paths, found = includes(root)
    graph = {os.path.relpath(os.path.splitext(path)[0], root): set() for path in paths}
    for unit, _, target in found:
        if target != unit:
            graph[unit].add(target)
    return graph


def folder_of(unit):
    return os.path.dirname(unit)


def top_folder_of(unit):
    return unit.split(os.sep)[0]


def folders(root, name_of):
    """The folder graph, each folder named by `name_of` from a unit, and
    for each edge the includes that make it (file, included unit)."""
    paths, found = includes(root)
    graph = {name_of(os.path.relpath(path, root)): set() for path in paths}
    why = {}
    for unit, path, target in found:
        here, there = name_of(unit), name_of(target)
        if here != there:
            graph[here].add(there)
            why.setdefault((here, there), []).append((path, target))
    return graph, why


def loops(graph):
    """The strongly connected parts of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for other in sorted(graph[unit]):
            if other not in index:
                visit(other)
                low[unit] = min(low[unit], low[other])
            elif other in on_stack:
                low[unit] = min(low[unit], index[other])
        if low[unit] == index[unit]:
            part = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                part.append(other)
                if other == unit:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for unit in sorted(graph):
        if unit not in index:
            visit(unit)
    return found


def main(argv):
    root = argv[1]
    graph = units(root)
    if len(graph) < 10:
        print(f"only {len(graph)} units found under {root}")
        return 1
    found = loops(graph)
    for part in found:
        print("units that include each other:", " ".join(part))
    print(f"{len(graph)} units, {len(found)} include loops")

    failed = bool(found)
    for kind, name_of in (("folders", folder_of), ("top folders", top_folder_of)):
        graph, why = folders(root, name_of)
        found = loops(graph)
        for part in found:
            print(f"{kind} that include each other:", " ".join(part))
            for here in part:
                for there in part:
                    made = why.get((here, there), [])
                    if made:
                        shown = "; ".join(f"{path} includes {target}" for path, target in made[:3])
                        more = f" and {len(made) - 3} more" if len(made) > 3 else ""
                        print(f"  {here} -> {there}: {shown}{more}")
        print(f"{len(graph)} {kind}, {len(found)} include loops")
        failed = failed or bool(found)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
