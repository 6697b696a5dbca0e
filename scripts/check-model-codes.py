#!/usr/bin/env python3
"""Checks that Runval compares no model code of a standard outside its instruments folder.

A model's rules live in its driver or in its row of the model profile table
(calibration-run/instruments/drivers/ModelProfile.cpp); everything else asks the profile.
This fails on a string literal in Runval's code (comments aside) outside
calibration-run/instruments/ that is one of the table's model codes or the demonstration
prefix "DEM", and on any comparison with a code-like literal ("8405", "5080PAT", "DPI515",
"None", ...). ALLOWED names the files that may hold such literals: only the demo
laboratory's data.

Run from anywhere; exits 1 and lists the offending lines.
"""
import re
import sys

from source_checks import report, source_files

TABLE = "calibration-run/instruments/drivers/ModelProfile.cpp"
SCANNED = "calibration-run/"
OWNER = "calibration-run/instruments/"
# Files that may hold model codes, with the reason: the demo laboratory's data only.
ALLOWED = {}

CODE_IN_TABLE = re.compile(r'\.code\s*=\s*"([^"]+)"')
COMPARED = re.compile(
    r'(==|!=|compare\()\s*(QLatin1String|QStringLiteral)\("([0-9]{4,5}[A-Z]*|DPI515|DEMO|DEM|None)"\)'
    r'|(QLatin1String|QStringLiteral)\("([0-9]{4,5}[A-Z]*|DPI515|DEMO|DEM)"\)\s*(==|!=|\|\|)'
    r'|left\(3\)\.compare')


def code_and_literals(text):
    """The text with comments blanked (line breaks kept), and its string literals with
    their line numbers."""
    out = []
    literals = []
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            out.append("\n" * text.count("\n", i, j))
            i = j
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                literals.append((line, text[i + 1:j]))
            out.append(text[i:j + 1])
            i = j + 1
            continue
        if c == "\n":
            line += 1
        out.append(c)
        i += 1
    return "".join(out), literals


def main():
    files = source_files(SCANNED)
    with open(TABLE, encoding="utf-8") as f:
        codes = set(CODE_IN_TABLE.findall(f.read()))
    codes.discard("None")  # also an ordinary word; its comparisons are caught below
    if not codes:
        print(f"check-model-codes: no model codes found in {TABLE}")
        return 1
    codes.add("DEM")
    problems = []
    for path in files:
        if path.startswith(OWNER) or path in ALLOWED:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            code, literals = code_and_literals(f.read())
        for line, literal in literals:
            if literal in codes:
                problems.append(f'{path}:{line}: model code "{literal}"')
        for number, text in enumerate(code.split("\n"), start=1):
            if COMPARED.search(text):
                problems.append(f"{path}:{number}: compares a model code: {text.strip()}")
    return report(sorted(set(problems)),
                  "Model codes outside calibration-run/instruments/ (ask the model's profile or driver):",
                  f"check-model-codes: {len(codes) - 1} model codes, none outside {OWNER}")


if __name__ == "__main__":
    sys.exit(main())
