#!/usr/bin/env python3
"""The number-reader check on small trees: each way of reading a number from a text outside the
two readers fails it, in every program and in common/; the readers' own folder and the database
layer pass, as do comments, literals and the readers' calls; and the tree as it stands passes.
    check-number-readers-test.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(sys.argv[1], "scripts", "check-number-readers.py")

# Each way of reading a number from a text, planted in a file of its own: the check must fail and
# name the line.
PLANTED = [
    "const double v = common::text::LeadingNumberValue(text);",
    "const double v = ValComma(box);",
    "const double v = common::text::ParseEngValue(nominal, unit);",
    "const double v = text::EngValueOf(nominal);",
    "const auto v = common::text::ExactNumberValue(text);",
    "const auto v = common::text::TypedNumberValue(text, locale);",
    "const auto v = TypedValueText(text);",
    "const auto v = UngroupedStoredText(text);",
    "const auto v = UngroupedNumberText(text);",
    "const auto v = ReadLocaleNumber(text, locale);",
    "const auto v = StoredFormOfTyped(text, locale);",
    "const double v = common::db::val(text);",
    "const int n = code.toInt();",
    "const int n = code.trimmed().toInt(&ok);",
    "const double v = box->text().toDouble();",
    "const float v = QLocale::c().toFloat(reply, &ok);",
    "const qlonglong v = text.toLongLong(&ok, 16);",
    "const auto v = text.toULongLong();",
    "const auto v = QStringView(text).mid(2).toUInt();",
    "const auto v = row.value(QStringLiteral(\"ID\")).toInt();",
    "const auto v = variant.value<double>();",
    "const int n = std::stoi(s);",
    "const double d = stod(s);",
    "const double d = std::strtod(p, nullptr);",
    "const int n = atoi(p);",
    "std::from_chars(p, p + n, value);",
    "sscanf(p, \"%d\", &n);",
    "std::istringstream in(s); in >> n;",
    "number = number * 10 + (c - '0');",
    "number = number * 10 + (c.unicode() - u'0');",
    "const int d = c.digitValue();",
]
PROGRAMS = ["calibration-run/testing/screens", "procedure-editor/editor/core", "setup/core", "certificate-print/forms",
            "display-vadod/app", "common/repositories"]

# What reads no number outside the readers: comments, literals, the readers' calls, other
# members named alike.
PASSING = [
    "// ParseEngValue and toInt() are no more",
    "/* LeadingNumberValue(text) */",
    "box->setText(QStringLiteral(\"toDouble(x)\"));",
    "const auto v = common::text::ReadStoredNumber(text).wholeNumber<int>();",
    "const auto v = common::text::ReadTypedNumber(text, AfterNumber::Nothing, locale);",
    "const QString s = QString::number(value, 'g', 15);",
    "const QChar zero = u'0';",
    "if (c == '0') return;",
    "const int n = list.count();",
    "const QString t = text.toUpper();",
    "const auto v = s.value(QStringLiteral(\"X\"));",
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    failures = []
    # One tree with every planted line in a file of its own in each folder: each file is named at
    # its line.
    planted = {f"{folder}/Planted{k}.cpp": "void f() {\n    " + line + "\n}\n"
               for folder in PROGRAMS for k, line in enumerate(PLANTED)}
    code, output = run(planted)
    if code != 1:
        failures.append("the planted tree passes")
    for path, text in planted.items():
        if f"{path}:2:" not in output:
            failures.append(f"missed in {path}: {text.splitlines()[1].strip()}")
    # One tree of the lines that read no number outside the readers.
    passing = {f"calibration-run/testing/screens/Passing{k}.cpp": "void f() {\n    " + line + "\n}\n"
               for k, line in enumerate(PASSING)}
    code, output = run(passing)
    if code != 0:
        failures.append(f"lines wrongly flagged:\n{output}")
    # The boundary: the readers' folder and the database layer read numbers of their own.
    own = "void f() {\n    const int n = v.toInt(); std::from_chars(p, q, d);\n}\n"
    code, output = run({"common/text/NumberReading.cpp": own, "common/db/Statement.cpp": own})
    if code != 0:
        failures.append(f"the boundary was flagged\n{output}")
    # The tree as it stands passes.
    done = subprocess.run([sys.executable, CHECK], capture_output=True, text=True, cwd=sys.argv[1])
    if done.returncode != 0:
        failures.append("the tree fails the check:\n" + done.stdout + done.stderr)
    for f in failures:
        print("FAIL: " + f)
    if failures:
        return 1
    print(f"check-number-readers: {len(PLANTED)} planted readings found in {len(PROGRAMS)} folders, "
          f"{len(PASSING)} passing lines and the boundary pass")
    return 0


if __name__ == "__main__":
    sys.exit(main())
