#!/usr/bin/env python3
"""Checks that includes point one way.

Layers: app -> content -> src -> engine, src -> naturelib. A file may include its own layer and the
layers below it. Inside src/, engine/ and content/ each top folder is a room; the includes between
rooms must form no cycle. Prints the folder arrows with --graph; exits 1 and names every upward
include and every cycle it finds.

Usage: check_layers.py [--graph] [REPO_ROOT]
"""
import os
import re
import sys
from collections import defaultdict

LAYERS = ("app", "content", "src", "engine", "naturelib")
# What each layer may include besides itself.
ALLOWED = {
    "app": {"content", "src", "engine", "naturelib"},
    "content": {"src", "engine", "naturelib"},
    "src": {"engine", "naturelib"},
    "engine": set(),
    "naturelib": set(),
}
FOLDERED = ("src", "engine", "content")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def sources(root, layer):
    for base, dirs, files in os.walk(os.path.join(root, layer)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(base, name), root)


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def room(path):
    """The top folder of a layer a path sits in ('src/world'), or the layer for a file at its root."""
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def cycles(edges):
    """The strongly connected components of more than one room (Tarjan), each sorted."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in nodes:
        if v not in index:
            visit(v)
    return sorted(found)


def main(argv):
    graph = "--graph" in argv
    args = [a for a in argv if not a.startswith("--")]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))

    faults = []
    # (from room, to room) -> list of "file:line -> include"
    arrows = defaultdict(list)
    for layer in LAYERS:
        for path in sources(root, layer):
            for number, target in includes(root, path):
                target_layer = target.split("/")[0]
                if target_layer not in LAYERS:
                    continue  # a library's header or a file beside the includer
                if target_layer != layer and target_layer not in ALLOWED[layer]:
                    faults.append(f"upward include: {path}:{number} includes {target} "
                                  f"({layer} may not see {target_layer})")
                if target_layer == layer and layer in FOLDERED:
                    a, b = room(path), room(target)
                    if a != b:
                        arrows[(a, b)].append(f"{path}:{number} -> {target}")

    for layer in FOLDERED:
        edges = defaultdict(set)
        for (a, b) in arrows:
            if a.split("/")[0] == layer:
                edges[a].add(b)
        if graph:
            print(f"{layer}:")
            for (a, b) in sorted(arrows):
                if a.split("/")[0] == layer:
                    print(f"  {a} -> {b}  ({len(arrows[(a, b)])})")
        for component in cycles(edges):
            members = set(component)
            ties = [f"    {line}" for (a, b), lines in sorted(arrows.items())
                    if a in members and b in members for line in lines[:1]]
            faults.append(f"folder cycle in {layer}/: {' <-> '.join(component)}\n" + "\n".join(ties))

    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s)")
        return 1
    print("includes point one way: no upward include, no folder cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
