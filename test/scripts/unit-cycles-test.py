#!/usr/bin/env python3
"""The unit cycle check on small trees: a part whose header or source includes its owner fails
it, as does a ring of three units; parts that share a header below them, a unit's own header
and source, and cycles outside the checked areas pass.
    unit-cycles-test.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(sys.argv[1], "scripts", "check-unit-cycles.py")

# (name, files as {path: includes}, expected exit code, units the report must name)
CASES = [
    ("a part's header includes its owner",
     {"calibration-run/phase/Owner.h": ["calibration-run/phase/Part.h"],
      "calibration-run/phase/Part.h": ["calibration-run/phase/Owner.h"]},
     1, ["calibration-run/phase/Owner", "calibration-run/phase/Part"]),
    ("a part's source includes its owner",
     {"setup/app/Owner.h": ["setup/app/Part.h"],
      "setup/app/Part.h": [],
      "setup/app/Part.cpp": ["setup/app/Part.h", "setup/app/Owner.h"]},
     1, ["setup/app/Owner", "setup/app/Part"]),
    ("a ring of three units",
     {"calibration-run/a/A.h": ["calibration-run/b/B.h"],
      "calibration-run/b/B.cpp": ["calibration-run/c/C.h"],
      "calibration-run/b/B.h": [],
      "calibration-run/c/C.h": ["calibration-run/a/A.h"]},
     1, ["calibration-run/a/A", "calibration-run/b/B", "calibration-run/c/C"]),
    ("parts share what they need below them",
     {"calibration-run/phase/Owner.h": ["calibration-run/phase/Part.h", "calibration-run/phase/Basics.h"],
      "calibration-run/phase/Owner.cpp": ["calibration-run/phase/Owner.h", "calibration-run/phase/Other.h"],
      "calibration-run/phase/Part.h": ["calibration-run/phase/Basics.h"],
      "calibration-run/phase/Part.cpp": ["calibration-run/phase/Part.h", "calibration-run/phase/Other.h"],
      "calibration-run/phase/Other.h": ["calibration-run/phase/Basics.h"],
      "calibration-run/phase/Basics.h": []},
     0, []),
    ("a cycle outside the checked areas",
     {"common/db/A.h": ["common/db/B.h"], "common/db/B.h": ["common/db/A.h"]},
     0, []),
]


def run_case(files):
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write("#pragma once\n" + "".join(f'#include "{i}"\n' for i in includes))
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    failures = 0
    for name, files, expected, units in CASES:
        code, output = run_case(files)
        missing = [u for u in units if u not in output]
        if code != expected or missing:
            failures += 1
            print(f"FAIL {name}: exit {code}, expected {expected}; missing {missing}\n{output}")
        else:
            print(f"ok   {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
