#!/usr/bin/env python3
"""Checks that no program compares a model code of a standard outside the suite's model table.

What any program knows of a model of standard lives in one table,
common/schema/StandardModels.cpp, and is asked through a named question declared beside it;
the run program's drivers and model profiles (calibration-run/instruments/) keep the rules of
the models they drive. Everywhere else, in every program and in common/, this fails on:

- a comparison of any form with a text literal that names one of the table's model codes or
  the demonstration prefix "DEM": ==, !=, compare, contains, startsWith, endsWith, indexOf,
  and so a left(n), mid() or right() compared with one; the literal bare or wrapped
  (QLatin1String, QStringLiteral, QStringView, u"...", "..."_L1, ...), and also a literal
  that holds the code among other words ("8400 Series");
- a `case` label of a switch that is one of the table's numeric codes;
- a string literal that is exactly one of the table's codes, or "DEM";
- in Runval's code, a comparison with any code-like literal ("8405", "5080PAT", "None").

ALLOWED names files that may hold such literals, with the reason (none today). Comments are
not read. Run from anywhere; exits 1 and lists the offending lines.
"""
import re
import sys

from source_checks import code_and_literals, report, source_files

TABLE = "common/schema/StandardModels.cpp"
SCANNED = ["calibration-run/", "certificate-print/", "common/", "display-vadod/", "procedure-editor/",
           "setup/"]
# Where model codes are the code's own business: the table, and Runval's drivers and profiles.
OWNERS = [TABLE, "calibration-run/instruments/"]
RUNVAL = "calibration-run/"
# Files that may hold model codes, with the reason.
ALLOWED = {}

NUMBER_IN_TABLE = re.compile(r'\.number\s*=\s*"([^"]+)"')
CODE_IN_SLOT_TABLE = re.compile(r'\}\s*,\s*"([^"]+)"\s*\}')
CODE_LIKE = re.compile(r"[0-9]{4,5}[A-Z]*|DPI515|DEMO|DEM|None")

# A literal's wrappers, taken off so that the comparison around it shows.
WRAPPERS = re.compile(
    r"\b(?:QLatin1String|QLatin1StringView|QStringLiteral|QStringView|QString|QByteArray|QByteArrayLiteral"
    r"|QLatin1Char|QChar|QString::fromLatin1|QString::fromUtf8|QString::fromLocal8Bit|std::string"
    r"|std::string_view)\s*\(\s*(LIT\d+)\s*\)")
COMPARISONS = [
    re.compile(r"(?:==|!=)\s*\(?\s*(LIT\d+)"),
    re.compile(r"(LIT\d+)\s*\)?\s*(?:==|!=)"),
    re.compile(r"\b(?:compare|localeAwareCompare|contains|startsWith|endsWith|indexOf|lastIndexOf|count|"
               r"strcmp|qstrcmp|strncmp|qstricmp|QString::compare)\s*\((?:[^()]*,)?\s*(LIT\d+)"),
]
CASE_LABEL = re.compile(r"\bcase\s+([0-9]+)\s*:")
def table_codes(table_text):
    """The model codes of the table: its model numbers and the codes its slot table gives."""
    codes = set(NUMBER_IN_TABLE.findall(table_text)) | set(CODE_IN_SLOT_TABLE.findall(table_text))
    codes.discard("None")  # also an ordinary word; Runval's comparisons with it are caught below
    return codes


def names_code(literal, codes):
    """True when the literal is one of the codes or holds one as a word of its own."""
    if literal in codes:
        return True
    for code in codes:
        for m in re.finditer(re.escape(code), literal):
            before = literal[m.start() - 1] if m.start() > 0 else " "
            after = literal[m.end()] if m.end() < len(literal) else " "
            if not before.isalnum() and not after.isalnum():
                return True
    return False


def problems_in(path, text, codes, runval):
    """What the check finds in one file's text."""
    code, literals = code_and_literals(text)
    code = WRAPPERS.sub(r"\1", code)
    numeric = {c for c in codes if c.isdigit()}
    found = []
    for line, literal in literals:
        if literal in codes:
            found.append(f'{path}:{line}: model code "{literal}"')
    for number, line_text in enumerate(code.split("\n"), start=1):
        compared = set()
        for pattern in COMPARISONS:
            compared.update(int(m.group(1)[3:]) for m in pattern.finditer(line_text))
        for index in sorted(compared):
            literal = literals[index][1]
            if names_code(literal, codes) or (runval and CODE_LIKE.fullmatch(literal)):
                found.append(f'{path}:{number}: compares a model code "{literal}"')
        for m in CASE_LABEL.finditer(line_text):
            if m.group(1) in numeric:
                found.append(f"{path}:{number}: a switch on the model code {m.group(1)}")
    return found


def main():
    files = []
    for folder in SCANNED:
        files += source_files(folder)
    with open(TABLE, encoding="utf-8") as f:
        codes = table_codes(f.read())
    if not codes:
        print(f"check-model-codes: no model codes found in {TABLE}")
        return 1
    codes.add("DEM")
    problems = []
    for path in sorted(set(files)):
        if any(path.startswith(owner) for owner in OWNERS) or path in ALLOWED:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            problems += problems_in(path, f.read(), codes, path.startswith(RUNVAL))
    return report(sorted(set(problems)),
                  f"Model codes outside the model table {TABLE} (ask its named questions):",
                  f"check-model-codes: {len(codes) - 1} model codes, compared nowhere outside the table "
                  "and Runval's drivers")


if __name__ == "__main__":
    sys.exit(main())
