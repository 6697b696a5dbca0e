#!/usr/bin/env bash
# The run command builds only what the demo needs: each target it names is built into
# BIN_DIR, every program the script starts is among them, and the README names the same list.
#   run-demo-targets.sh SOURCE_DIR BIN_DIR
set -euo pipefail
src=$1
bin=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

mapfile -t targets < <(bash "$src/scripts/run-demo.sh" --targets)
[ "${#targets[@]}" -gt 0 ] || fail "run-demo.sh --targets printed nothing"
has() { printf '%s\n' "${targets[@]}" | grep -qx -- "$1"; }

for t in "${targets[@]}"; do
  [ -x "$bin/$t" ] || fail "target $t is not a program of the build ($bin/$t)"
done
# The programs the script runs from build/bin, and the one Runval's menu starts beside it.
for started in $(grep -o 'build/bin/[A-Za-z0-9_-]*' "$src/scripts/run-demo.sh" | sed 's|build/bin/||' | sort -u) \
  Runval-Zuriv; do
  has "$started" || fail "$started is started but not built"
done
# No tests and no benchmarks.
for t in "${targets[@]}"; do
  case $t in test_* | bench_*) fail "$t is not needed by the demo" ;; esac
done
line=$(grep -m1 'builds only' "$src/README.md") || fail "README does not say what the run command builds"
for t in "${targets[@]}"; do
  grep -q "\`$t\`" <<<"$line" || fail "README's list lacks $t"
done
echo "run-demo.sh builds: ${targets[*]}"
