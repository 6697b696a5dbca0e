#!/usr/bin/env python3
"""Checks that every number read from a typed or stored text is read by one of the two readers.

A number a person types is read by common::text::ReadTypedNumber, one a program stored by
common::text::ReadStoredNumber (common/text/NumberReading.h): each reads a number whole or
refuses the text, never the part of it in front of a sign. Every other way of turning a text
into a number lives in common/text, below those two. Everywhere else, in every program and in
the rest of common/, this fails on:

- a call of a reader the suite had before the two (LeadingNumberValue, ValComma, ParseEngValue,
  EngValueOf, ExactNumberValue, TypedNumberValue, TypedValueText, UngroupedStoredText,
  UngroupedNumberText, ReadLocaleNumber, StoredFormOfTyped, common::db::val), should one come back;
- a conversion of a text by Qt or the C++ library: the member functions toInt, toUInt, toLong,
  toULong, toLongLong, toULongLong, toShort, toUShort, toFloat and toDouble (of QString,
  QStringView, QByteArray, QLocale, QVariant alike), QVariant's value<number>(), std::stoi and
  its kin, strtod and its kin, atoi and its kin, std::from_chars, sscanf, qstrtod, and a
  string stream read with ">>";
- a digit read by hand: digitValue(), or a character less '0'.

The boundary, where such a conversion reads no typed or stored text:
- common/db, the database layer: it converts a value SQLite holds as a number (a count, a key,
  a field of a number type) to the type the caller asked for, and binds typed values;
- the readers of a protocol's number, each named in PROTOCOL below with the protocol it reads:
  the bytes an instrument sends in reply, and the fields of the files that programs and
  instruments exchange in a fixed form (the 5051's data files, the GPIB mailbox, the port
  settings file). A file named there reads that protocol and nothing else: a stored or typed
  text it needs (a test's value, a function code) it reads with the readers above;
- the files named in VALUES, which convert a value of a number type they checked (a QVariant
  holding an Int or a Double), no text.
A number a program writes and reads back within one run (a text it made itself from a double)
is no reading at all: keep the double.

Comments and string literals are not read. Run from anywhere; `--root DIR` checks the tree in
DIR instead of the repository's (the check's own tests plant small trees). Exits 1 and lists
the offending lines.
"""
import argparse
import os
import re
import sys

from source_checks import code_and_literals, report, source_files

SCANNED = ["calibration-run/", "certificate-print/", "common/", "display-vadod/", "procedure-editor/",
           "setup/"]
# The readers themselves, and the database layer's SQL values.
READERS = "common/text/"
DATABASE = "common/db/"
# Folders left out for a while (none).
PENDING = []
# The readers of a protocol's number: file, and the protocol it reads.
PROTOCOL = {
    "calibration-run/instruments/ports/ReplyNumbers.cpp": "the numbers in the instruments' replies, which the "
                                                         "drivers read there alone",
}
# Files that convert a value of a number type they checked, no text: file, and why.
VALUES = {
    "common/schema/DatabaseDump.cpp": "writes a database's values of a number type (Int, Double...) as text",
}

RETIRED = re.compile(
    r"\b(LeadingNumberValue|ValComma|ParseEngValue|EngValueOf|ExactNumberValue|TypedNumberValue|TypedValueText"
    r"|UngroupedStoredText|UngroupedNumberText|ReadLocaleNumber|StoredFormOfTyped)\b|\bdb::val\s*\(")
CONVERSION = re.compile(
    r"(?:\.|->)\s*(toInt|toUInt|toLong|toULong|toLongLong|toULongLong|toShort|toUShort|toFloat|toDouble)\s*\("
    r"|(?:\.|->)\s*value\s*<\s*(?:int|unsigned|long|short|qlonglong|qulonglong|qint64|quint64|qint32|quint32"
    r"|float|double|long long|std::int64_t|std::uint64_t|int64_t|uint64_t)\s*>\s*\("
    r"|\b(?:std::)?(stoi|stol|stoll|stoul|stoull|stof|stod|stold|strtod|strtof|strtold|strtol|strtoll|strtoul"
    r"|strtoull|atoi|atol|atoll|atof|from_chars|sscanf|qstrtod|qstrtoll|qstrtoull)\s*\("
    r"|\b(?:std::)?i?stringstream\b")
BY_HAND = re.compile(r"\bdigitValue\s*\(|-\s*LIT_CHAR_ZERO")
CHAR_ZERO = re.compile(r"(?:u8|u|U|L)?'0'")


def problems_in(path, text):
    """What the check finds in one file's text."""
    code, _ = code_and_literals(text)
    code = CHAR_ZERO.sub("LIT_CHAR_ZERO", code)
    found = []
    for number, line in enumerate(code.split("\n"), start=1):
        for m in RETIRED.finditer(line):
            found.append(f"{path}:{number}: {m.group(0).strip('( ')}: read a number with ReadTypedNumber "
                         "or ReadStoredNumber")
        for m in CONVERSION.finditer(line):
            what = next((g for g in m.groups() if g), m.group(0).strip(".->( "))
            found.append(f"{path}:{number}: {what}: a conversion of a text outside the readers")
        for m in BY_HAND.finditer(line):
            found.append(f"{path}:{number}: a digit read by hand")
    return found


def checked(path):
    """Whether the file is one the check reads: in the scanned folders, outside the boundary."""
    return (any(path.startswith(folder) for folder in SCANNED) and not path.startswith(READERS) and
            not any(path.startswith(folder) for folder in PENDING) and
            not path.startswith(DATABASE) and path not in PROTOCOL and path not in VALUES)


def tree_files(root):
    """The .h and .cpp files under `root`, as paths relative to it."""
    out = []
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith((".h", ".cpp")):
                out.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", help="check the tree in this folder instead of the repository's")
    args = parser.parse_args()
    if args.root:
        os.chdir(args.root)
        files = tree_files(".")
        # A small tree is checked whole.
        PENDING.clear()
    else:
        files = []
        for folder in SCANNED:
            files += source_files(folder)
        missing = [p for p in list(PROTOCOL) + list(VALUES) if not os.path.exists(p)]
        if missing:
            print("check-number-readers: PROTOCOL or VALUES names files that are not there: " + ", ".join(missing))
            return 1
    problems = []
    for path in sorted(set(files)):
        if not checked(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            problems += problems_in(path, f.read())
    return report(problems,
                  "Numbers read from texts outside the two readers (common/text/NumberReading.h; "
                  "the boundary is in scripts/check-number-readers.py):",
                  f"check-number-readers: {len(files)} files, every number read by the two readers")


if __name__ == "__main__":
    sys.exit(main())
