#!/usr/bin/env python3
"""Checks that no two units of a program include each other, directly or round a ring.

A unit is a header and its source file (Folder/Name.h and Folder/Name.cpp). A unit depends
on another when one of its files includes the other's header. Within the areas of ACYCLIC,
these dependencies form no cycle: a part of a class (a window's commands, a phase's steps, a
screen's loops) takes what it needs when it is made and never includes its owner, and two
units that need each other are one unit or share a third below them.

Each cycle is reported once, as the shortest ring of includes through one of its units, with
the include that closes it.

Run from anywhere (or with --root DIR on another tree); exits 1 and lists the cycles.
"""
import argparse
import collections
import os
import re
import subprocess
import sys

# The areas whose units must not form cycles.
ACYCLIC = ("calibration-run", "setup", "procedure-editor", "certificate-print", "display-vadod")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def tree_files(root):
    """The .h and .cpp files of the tree at `root`, relative to it: git's list (tracked or new,
    not ignored) in a work tree, else every file below it."""
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "*.h", "*.cpp"],
                            capture_output=True, text=True, cwd=root)
    if listed.returncode == 0:
        return [f for f in listed.stdout.split() if os.path.exists(os.path.join(root, f))]
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith((".h", ".cpp")):
                found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def unit_of(path):
    return os.path.splitext(path)[0]


def include_graph(root, files):
    """unit -> {included unit: (file, header)}, within the checked areas."""
    known = set(files)
    graph = collections.defaultdict(dict)
    for f in sorted(files):
        if f.split("/")[0] not in ACYCLIC:
            continue
        try:
            text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
        except OSError:
            continue
        source = unit_of(f)
        graph.setdefault(source, {})
        for name in INCLUDE.findall(text):
            local = os.path.normpath(os.path.join(os.path.dirname(f), name)).replace(os.sep, "/")
            target = local if local in known else name if name in known else None
            if target is None or target.split("/")[0] != f.split("/")[0]:
                continue
            dest = unit_of(target)
            if dest != source:
                graph[source].setdefault(dest, (f, target))
    return graph


def strongly_connected(graph):
    """The components of more than one unit (Tarjan's algorithm, without recursion)."""
    index, low, stack, on_stack, components = {}, {}, [], set(), []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, {}))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, {})))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    unit = stack.pop()
                    on_stack.discard(unit)
                    component.append(unit)
                    if unit == node:
                        break
                if len(component) > 1:
                    components.append(sorted(component))
    return components


def shortest_ring(graph, component):
    """The shortest ring of units through the component's first unit, as a list that starts
    and ends with it."""
    members = set(component)
    start = component[0]
    previous = {start: None}
    queue = collections.deque([start])
    while queue:
        node = queue.popleft()
        for child in sorted(graph.get(node, {})):
            if child not in members:
                continue
            if child == start:
                ring = [node]
                while previous[ring[-1]] is not None:
                    ring.append(previous[ring[-1]])
                return [start] + list(reversed(ring[:-1])) + [start]
            if child not in previous:
                previous[child] = node
                queue.append(child)
    return [start, start]


def cycles(root):
    """One line per cycle: its units, and each include along its shortest ring."""
    graph = include_graph(root, tree_files(root))
    found = []
    for component in strongly_connected(graph):
        ring = shortest_ring(graph, component)
        steps = []
        for a, b in zip(ring, ring[1:]):
            f, header = graph[a][b]
            steps.append(f"{f} includes {header}")
        names = ", ".join(component)
        found.append(f"units that include each other: {names}\n    " + "\n    ".join(steps))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", help="the tree to check (default: this repository)")
    args = parser.parse_args()
    root = args.root
    if root is None:
        root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                              cwd=os.path.dirname(os.path.abspath(__file__))).stdout.strip()
    problems = cycles(root)
    for p in problems:
        print(p)
    if problems:
        print(f"unit cycle check: {len(problems)} cycle(s) between units of {', '.join(ACYCLIC)}")
        return 1
    print(f"unit cycle check: no unit of {', '.join(ACYCLIC)} reaches back to one that includes it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
