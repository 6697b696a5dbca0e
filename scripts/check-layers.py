#!/usr/bin/env python3
"""Checks that every #include of the suite's sources runs downwards.

Each source folder is one library. Within a program, folders are ranked bottom to top
below; a file may include headers of its own folder and of lower-ranked folders of its
own program, and of common/. Logic folders never include a UI folder. A program includes
no other program's code, except the headers LINKED_PROGRAMS names. A folder missing from
the tables fails the check until it is given its place here.

Run from anywhere; exits 1 and lists the offending includes when the rule is broken.
"""
import os
import re
import subprocess
import sys

# Folders of each area, bottom to top. A folder covers everything below it. "ui" marks
# the folders whose libraries link Qt Widgets.
LAYERS = {
    "common": [
        ("text", 0), ("services", 0), ("files", 1), ("db", 2),
        ("settings", 3), ("schema", 3), ("lang", 3), ("users", 3.5),
        ("helpers", 4), ("repositories", 5), ("traceability", 6),
        ("canvas", 7), ("reports", 8),
        ("gui", 9, "ui"),
    ],
    "calibration-run": [
        ("instruments/ports", 0),
        ("maths", 0.5),
        ("context", 1),
        ("instruments/dio", 2.5),
        ("instruments/drivers", 3),
        ("instruments", 3),
        ("results", 4),
        ("scripts", 4),
        ("uncertainty/standards", 5),
        ("uncertainty/budget", 5.5),
        ("uncertainty/forms", 6, "ui"),
        ("core/menus", 7),
        ("core/summary", 7),
        ("core/windows", 8, "ui"),
        ("core/mainwindow", 9, "ui"),
        ("testing/sequencer", 10),
        ("testing/recovery", 10),
        ("testing/screens", 10.5),
        ("testing/screens-forms", 11, "ui"),
        ("testing/forms", 11, "ui"),
        ("testing/phase", 12, "ui"),
        ("end-of-run/save", 12.4),
        ("job", 12.5),
        ("job-forms", 12.6, "ui"),
        ("end-of-run/forms", 12.7, "ui"),
        ("end-of-run", 13, "ui"),
        ("run-flow/start", 14),
        ("run-flow/procedure", 15),
        ("run-flow/options", 15),
        ("run-flow/forms", 16, "ui"),
        ("run-flow/phase", 17, "ui"),
        ("app", 18, "ui"),
        ("main.cpp", 19, "ui"),
    ],
    "certificate-print": [
        ("certificate", 1), ("search", 1), ("labels", 1.5), ("pages", 2), ("printjob", 2.5),
        ("forms", 3, "ui"), ("app", 4, "ui"), ("main.cpp", 5, "ui"),
    ],
    "procedure-editor": [
        ("library/core", 0), ("library/forms", 1, "ui"),
        ("editor/core", 2), ("editor/forms", 3, "ui"),
        ("wizards/core", 4), ("wizards/forms", 5, "ui"),
        ("legacy-import/core", 4), ("legacy-import/forms", 5, "ui"),
        ("app", 6, "ui"), ("main.cpp", 7, "ui"),
    ],
    "setup": [("core", 0), ("app", 1, "ui"), ("main.cpp", 2, "ui")],
    "display-vadod": [("app", 0, "ui"), ("main.cpp", 1, "ui")],
}

# Another program's code that a program links, as the layout allows: Runval links Tolmere's
# certificate printing and label code, Bramik its label-printer code. Paths are prefixes.
LINKED_PROGRAMS = {
    "calibration-run": (
        "certificate-print/forms/PrintCertForm.h",
        "certificate-print/labels/",
        "certificate-print/printjob/",
    ),
    "setup": (
        "certificate-print/forms/LabPrintForm.h",
        "certificate-print/labels/",
    ),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def place(path):
    """(area, folder, rank, is_ui) of a source path, or None outside the checked areas."""
    parts = path.split("/")
    area = parts[0]
    if area not in LAYERS:
        return None
    rest = "/".join(parts[1:])
    best = None
    for entry in LAYERS[area]:
        folder, rank = entry[0], entry[1]
        if rest == folder or rest.startswith(folder + "/"):
            if best is None or len(folder) > len(best[1]):
                best = (area, folder, rank, len(entry) > 2 and entry[2] == "ui")
    return best or (area, None, None, False)


def main():
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True,
                          text=True, cwd=os.path.dirname(os.path.abspath(__file__))).stdout.strip()
    os.chdir(root)
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "*.h", "*.cpp"],
                           capture_output=True, text=True).stdout.split()
    known = set(files)
    problems = []
    for f in files:
        src = place(f)
        if src is None:
            continue  # tests, tools and benchmarks may reach everything
        if src[1] is None:
            problems.append(f"{f}: folder not in the layer table of scripts/check-layers.py")
            continue
        try:
            text = open(f, encoding="utf-8", errors="replace").read()
        except OSError:
            continue
        for name in INCLUDE.findall(text):
            local = os.path.normpath(os.path.join(os.path.dirname(f), name))
            target = local if local in known else name if name in known else None
            if target is None:
                continue  # a system or generated header
            dst = place(target)
            if dst is None or dst[1] is None:
                continue
            if dst[0] == "common" and src[0] != "common":
                continue
            if dst[0] != src[0]:
                if not target.startswith(LINKED_PROGRAMS.get(src[0], ())):
                    problems.append(f"{f} includes {target}: another program's code")
                continue
            if dst[1] == src[1]:
                continue
            if dst[2] >= src[2]:
                problems.append(f"{f} includes {target}: {dst[1]} is not below {src[1]}")
            elif dst[3] and not src[3]:
                problems.append(f"{f} includes {target}: a logic folder includes a UI folder")
    for p in problems:
        print(p)
    if problems:
        print(f"layer check: {len(problems)} include(s) against the layers")
        return 1
    print("layer check: every include runs downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
