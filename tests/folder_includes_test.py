#!/usr/bin/env python3
"""Runs the folder check on small planted trees: it must pass a tree whose includes run the
allowed way and fail, naming the file, on each wrong include planted into it."""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import folder_includes as fi  # noqa: E402

gui_header = fi.GUI[0] + ("window.h" if fi.GUI[0].endswith("/") else "h")
logic, other = fi.LOGIC[0], fi.LOGIC[1]

# A tree that obeys every rule: the GUI includes widgets, logic and platform; logic includes logic.
good = {
    gui_header: '#include <QWidget>\n#include "%s/a.h"\n#include "platform/p.h"\n' % logic,
    f"{logic}/a.h": '#include "%s/b.h"\n#include "platform/p.h"\n#include <QString>\n' % other,
    f"{other}/b.h": '#include "platform/p.h"\n',
    "platform/p.h": "#include <string>\n",
}

# Each planted fault: (the file it goes into, the line, what the report must say).
planted = [
    (f"{logic}/bad.cpp", '#include "%s"\n' % gui_header, "the GUI header"),
    (f"{logic}/bad.cpp", "#include <QLineEdit>\n", "a widget header"),
    (f"{logic}/bad.cpp", "#include <QtWidgets/QWidget>\n", "a widget header"),
    ("platform/bad.cpp", '#include "%s/a.h"\n' % logic, "platform/ includes"),
    (f"{other}/bad.cpp", '#include "%s/a.h"\n' % logic, "folder circle"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "a", encoding="utf-8") as f:
                f.write(text)
        return subprocess.run([sys.executable, os.path.join(here, "folder_includes.py"), root],
                              capture_output=True, text=True)


failures = []
result = run(good)
if result.returncode != 0:
    failures.append("a tree of allowed includes failed:\n" + result.stdout)
for path, line, said in planted:
    result = run({**good, path: line})
    if result.returncode == 0 or said not in result.stdout or path.split("/")[0] not in result.stdout:
        failures.append(f"planting {line.strip()} in {path} gave status {result.returncode}:\n{result.stdout}")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
