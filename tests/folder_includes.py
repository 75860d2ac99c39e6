#!/usr/bin/env python3
"""Fails when the product's folders include each other in a circle.

Every `#include "folder/…"` of a source folder is an edge from that folder to the named one;
a circle of any length is reported with the files that close it."""
import os
import re
import sys

root = sys.argv[1]
product = ["app", "window", "source", "memory", "translate", "dictionary", "settings", "update", "platform", "tools"]
include = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
edges = {f: {} for f in product}
for folder in product:
    for dirpath, _, files in os.walk(os.path.join(root, folder)):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8") as f:
                for line in f:
                    m = include.match(line)
                    if m and m.group(1) in edges and m.group(1) != folder:
                        edges[folder].setdefault(m.group(1), os.path.relpath(path, root))

state = {}
def visit(node, trail):
    state[node] = "open"
    for nxt in sorted(edges[node]):
        if state.get(nxt) == "open":
            circle = trail[trail.index(nxt):] + [node, nxt] if nxt in trail else [node, nxt]
            print("folder circle: " + " -> ".join(circle))
            for a, b in zip(circle, circle[1:]):
                print(f"  {a} -> {b}: {edges[a][b]}")
            sys.exit(1)
        if nxt not in state:
            visit(nxt, trail + [node])
    state[node] = "done"

for folder in product:
    if folder not in state:
        visit(folder, [])
print("no folder circle among " + ", ".join(product))
