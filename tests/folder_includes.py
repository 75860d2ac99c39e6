#!/usr/bin/env python3
"""Fails when an include runs against the allowed direction between the product's folders.

The GUI (every widget, the window, its services and the pages) may include anything; the plain
logic and the programs of tools/ include only plain logic and platform/; platform/ includes only
itself. Outside the GUI no file includes a widget header or a GUI header, and no folder includes
a folder that includes it back (a circle of any length is reported with the files that close it).

Usage: folder_includes.py ROOT [QTWIDGETS_HEADER_DIR]. The header folder, when given, names the
widget headers; without it any <QtWidgets/…> include and the common widget classes count."""
import os
import re
import sys

# What holds widgets: folders, or files by the start of their path. The one list to change when
# files move.
GUI = ["gui/"]
PLATFORM = "platform"
# Plain logic and the programs, each a folder below the root.
LOGIC = ["text", "memory", "translate", "dictionary", "settings", "update", "tools"]
PRODUCT = ["gui"] + LOGIC + [PLATFORM]

LOCAL = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"')
SYSTEM = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
FALLBACK_WIDGETS = {"QWidget", "QApplication", "QMainWindow", "QDialog", "QMessageBox", "QFileDialog",
                    "QLineEdit", "QTextEdit", "QPlainTextEdit", "QPushButton", "QLabel", "QTreeView",
                    "QTreeWidget", "QListView", "QListWidget", "QComboBox", "QCheckBox", "QLayout",
                    "QBoxLayout", "QVBoxLayout", "QHBoxLayout", "QGridLayout", "QStackedWidget",
                    "QMenu", "QMenuBar", "QAction", "QSplitter", "QProgressBar", "QStatusBar"}


def is_gui(path):
    return any(path.startswith(p) for p in GUI)


def widget_headers(folder):
    if folder and os.path.isdir(folder):
        return {n for n in os.listdir(folder) if n.startswith("Q") and "." not in n}
    return FALLBACK_WIDGETS


def is_widget_header(name, widgets):
    return name.startswith("QtWidgets") or name in widgets


def node_of(path):
    """The GUI counts as one node wherever its files stand; anything else is its folder."""
    return "GUI" if is_gui(path) else path.split("/", 1)[0]


def check(root, widgets):
    """The list of faults and the folder edges (folder -> {folder: first file})."""
    faults = []
    edges = {f: {} for f in PRODUCT + ["GUI"]}
    for folder in PRODUCT:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                gui = is_gui(path)
                with open(os.path.join(root, path), encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        where = f"{path}:{number}"
                        m = SYSTEM.match(line)
                        if m and not gui and is_widget_header(m.group(1), widgets):
                            faults.append(f"{where}: a widget header <{m.group(1)}> outside the GUI")
                        m = LOCAL.match(line)
                        if not m or m.group(1) not in edges:
                            continue
                        target = f"{m.group(1)}/{m.group(2)}"
                        if not gui and is_gui(target):
                            faults.append(f"{where}: the GUI header \"{target}\" outside the GUI")
                        elif folder == PLATFORM and m.group(1) != PLATFORM:
                            faults.append(f"{where}: platform/ includes \"{target}\"; it includes only itself")
                        if node_of(target) != node_of(path):
                            edges[node_of(path)].setdefault(node_of(target), path)
    return faults, edges


def circle(edges):
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(edges[node]):
            if state.get(nxt) == "open":
                return trail[trail.index(nxt):] + [node, nxt] if nxt in trail else [node, nxt]
            if nxt not in state:
                found = visit(nxt, trail + [node])
                if found:
                    return found
        state[node] = "done"
        return None

    for folder in edges:
        if folder not in state:
            found = visit(folder, [])
            if found:
                return found
    return None


def main(argv):
    root = argv[1]
    widgets = widget_headers(argv[2] if len(argv) > 2 else None)
    faults, edges = check(root, widgets)
    for fault in faults:
        print(fault)
    found = circle(edges)
    if found:
        print("folder circle: " + " -> ".join(found))
        for a, b in zip(found, found[1:]):
            print(f"  {a} -> {b}: {edges[a][b]}")
    if faults or found:
        return 1
    print("includes run one way: GUI -> " + ", ".join(LOGIC) + " -> " + PLATFORM)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
