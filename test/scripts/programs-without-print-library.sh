#!/usr/bin/env bash
# No program brings the print system's client library (libcups) in when it starts: it is
# loaded when the program first prints (common/services/CupsLibrary.h). A program linked
# against it, directly or through another library, loads it and the twenty libraries it needs
# at every start.
#   programs-without-print-library.sh PROGRAM...
set -euo pipefail
[ $# -gt 0 ] || { echo "FAIL: no programs given" >&2; exit 1; }
for program in "$@"; do
  [ -x "$program" ] || { echo "FAIL: $program is not built" >&2; exit 1; }
  libraries=$(ldd "$program") || { echo "FAIL: ldd could not read $program" >&2; exit 1; }
  if grep -q 'libcups' <<<"$libraries"; then
    echo "FAIL: $(basename "$program") loads the print system's library at start:" >&2
    grep 'libcups' <<<"$libraries" >&2
    exit 1
  fi
  echo "$(basename "$program"): $(wc -l <<<"$libraries") libraries at start, none of the print system's"
done
