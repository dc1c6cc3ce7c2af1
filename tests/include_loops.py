#!/usr/bin/env python3
"""Fails when the program's units include each other in a loop.

A unit is a source file and its header. Its includes are the quoted ones
that name another unit of the program; a loop among them means that no unit
of it can be read, built or tested without the others. Prints each loop.
"""
import os
import re
import sys

FOLDERS = ("text", "platform", "calc", "report", "form", "app")


def units(root):
    by_name = {}
    for folder in FOLDERS:
        for path, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    by_name[name] = os.path.join(path, name)
    graph = {}
    for name, path in by_name.items():
        unit = os.path.relpath(os.path.splitext(path)[0], root)
        targets = graph.setdefault(unit, set())
        with open(path, encoding="utf-8") as source:
            for included in re.findall(r'^\s*#\s*include\s+"([^"]+)"', source.read(), re.M):
                other = by_name.get(os.path.basename(included))
                if other:
                    target = os.path.relpath(os.path.splitext(other)[0], root)
                    if target != unit:
                        targets.add(target)
    return graph


def loops(graph):
    """The strongly connected parts of more than one unit (Tarjan)."""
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


def main():
    graph = units(sys.argv[1])
    if len(graph) < 10:
        print(f"only {len(graph)} units found under {sys.argv[1]}")
        return 1
    found = loops(graph)
    for part in found:
        print("units that include each other:", " ".join(part))
    print(f"{len(graph)} units, {len(found)} include loops")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
