#!/usr/bin/env python3
"""The model-code check fails on a planted comparison of each form, in every program, and
passes on the tree as it stands.
    check-model-codes-test.py SOURCE_DIR
"""
import importlib.util
import os
import subprocess
import sys

src = sys.argv[1]
sys.path.insert(0, os.path.join(src, "scripts"))
spec = importlib.util.spec_from_file_location("check_model_codes", os.path.join(src, "scripts", "check-model-codes.py"))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

failures = []


def expect(found, what, lines, kind=None):
    """`found` must be empty (what False), or hold a problem of `kind` ("compares", "switch",
    "model code"), so that the literal rule does not stand in for the comparison rule."""
    text = "\n".join(lines)
    if what and kind:
        found = [f for f in found if kind in f]
    if bool(found) != what:
        failures.append(("missed" if what else "wrongly flagged") + ":\n    " + text.replace("\n", "\n    ") +
                        ("\n  found: " + "; ".join(found) if found else ""))


with open(os.path.join(src, check.TABLE), encoding="utf-8") as f:
    codes = check.table_codes(f.read()) | {"DEM"}
for needed in ("7400", "8400", "8430", "9100", "5500", "34401", "DPI515", "DEMO"):
    if needed not in codes:
        failures.append(f"the table's codes lack {needed}")

# Each form of comparison, planted in a program other than Runval: the check must fail.
planted = [
    ('return m.contains(QLatin1String("7400"));', "compares"),
    ('return line.contains(u"8430");', "compares"),
    ('return line.contains( "8430" );', "compares"),
    ('if (model == u"9100") return true;', "compares"),
    ('if (QStringLiteral("5500") != model) return;', "compares"),
    ('return name.compare(QLatin1String("8400"), Qt::CaseInsensitive) == 0;', "compares"),
    ('return QString::compare(name, "8400") == 0;', "compares"),
    ('return d.startsWith(QLatin1String("8400"));', "compares"),
    ('return d.endsWith(u"34401"_s);', "compares"),
    ('return d.left(4) == "5500";', "compares"),
    ('return line.mid(9, 4) == QLatin1String("9100");', "compares"),
    ('return d.indexOf(QStringLiteral("8400 Series")) >= 0;', "compares"),
    ('if (description.left(3).compare("DEM", Qt::CaseInsensitive) == 0) {}', "compares"),
    ('switch (model.toInt()) {\ncase 8405:\n    return true;\n}', "switch"),
    ('const QString code = QStringLiteral("DPI515");', "model code"),
    ('return s == QStringView(u"8400");', "compares"),
]
for program in ("procedure-editor/editor/core/X.cpp", "setup/core/X.cpp", "common/schema/X.cpp",
                "certificate-print/X.cpp", "display-vadod/X.cpp"):
    for line, kind in planted:
        expect(check.problems_in(program, line, codes, runval=False), True, [program, line], kind)

# Runval also may not compare a code-like literal the table does not list, nor "None".
for line in ('return unit == QLatin1String("5080PAT");', 'if (m == QStringLiteral("None")) {}'):
    expect(check.problems_in("calibration-run/end-of-run/X.cpp", line, codes, runval=True), True, [line],
           "compares")

# What is no comparison of a model code passes: comments, other numbers, a question asked of
# the table, a code inside a longer number, a description shown.
for line in (
    '// the 8400 and 7400 modules work through the slot-1 calibrator',
    '/* "8400" */ return true;',
    'return common::schema::HasOscilloscopeOption(line);',
    'if (range == u"750V") return;',
    'if (h == u"100" || h == u"200") return;',
    'return text == QStringLiteral("184005");',
    'box->setText(QStringLiteral("8600 Oscilloscope Calibrator"));',
    'switch (n) {\ncase 3:\n    break;\n}',
    'if (c == \'8\') return;',
):
    expect(check.problems_in("procedure-editor/editor/core/X.cpp", line, codes, runval=False), False, [line])

# The tree as it stands passes.
run = subprocess.run([sys.executable, os.path.join(src, "scripts", "check-model-codes.py")], capture_output=True,
                     text=True, cwd=src)
if run.returncode != 0:
    failures.append("the tree fails the check:\n" + run.stdout + run.stderr)

for f in failures:
    print("FAIL: " + f)
if failures:
    sys.exit(1)
print(f"check-model-codes: {len(planted)} planted forms found in each program; the tree passes")
