#!/usr/bin/env python3
"""Checks that Runval's instruments show no box of their own.

A driver, port or the 5051 hands each box back to its caller (a DriverOutcome, a Reading's
box, the boxes of the safe state or of a port's configuration) and puts its questions
through the function the program gave it (OperatorQuestion); the screen, phase or script
that called shows them through the dialog service. This fails on any file under
calibration-run/instruments/ that includes the dialog service or a widget message box, names
the DialogService class, or calls a `dialogs` object (comments and string literals aside).

Run from anywhere; exits 1 and lists the offending lines.
"""
import re
import sys

from source_checks import report, source_files

SCANNED = "calibration-run/instruments/"

FORBIDDEN = [
    (re.compile(r'#\s*include\s*[<"](common/services/DialogService\.h|common/gui/[^">]*|QMessageBox)[">]'),
     "includes a dialog"),
    (re.compile(r"\bDialogService\b"), "names the dialog service"),
    (re.compile(r"\bQMessageBox\b"), "shows a message box"),
    (re.compile(r"\bdialogs_?\s*(\.|->)"), "calls the dialog service"),
]


def code_only(text):
    """The text with comments and the contents of string literals blanked, line breaks
    kept; an #include line keeps its file name."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            line_start = text.rfind("\n", 0, i) + 1
            keep = text[line_start:i].lstrip().startswith("#")
            out.append(text[i:j + 1] if keep else c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def main():
    files = source_files(SCANNED)
    problems = []
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            code = code_only(f.read())
        for number, text in enumerate(code.split("\n"), start=1):
            for pattern, what in FORBIDDEN:
                if pattern.search(text):
                    problems.append(f"{path}:{number}: {what}: {text.strip()}")
                    break
    return report(problems, "Boxes shown from calibration-run/instruments/ (hand them back to the caller):",
                  f"check-instrument-boxes: {len(files)} files, no box shown from {SCANNED}")


if __name__ == "__main__":
    sys.exit(main())
