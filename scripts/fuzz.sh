#!/usr/bin/env bash
# Fuzzes one reader for longer than the test command's run over its corpus:
#   scripts/fuzz.sh NAME [seconds]     (default 300 seconds; NAME as in test/fuzz, e.g. value_units)
#   scripts/fuzz.sh --list             the targets
# Builds build-fuzz/ (clang, the sanitizers, every library instrumented for libFuzzer's
# guidance), then fuzzes from the checked-in corpus test/fuzz/corpus/NAME. New inputs go to
# build-fuzz/fuzz-corpus/NAME, never into the checked-in corpus; an input that breaks a check
# is written to build-fuzz/fuzz-findings/NAME and its path printed: once the fault is mended,
# copy it into the checked-in corpus, so that the test command runs it from then on.
set -euo pipefail
source "$(dirname "$0")/common.sh"

targets=$(sed -n 's/^suite_fuzz_target(\([a-z_]*\).*/\1/p' test/fuzz/CMakeLists.txt)
if [ "${1:-}" = "--list" ]; then
  echo "$targets"
  exit 0
fi
name=${1:-}
seconds=${2:-300}
if [ -z "$name" ] || ! grep -qx "$name" <<<"$targets"; then
  echo "usage: scripts/fuzz.sh NAME [seconds]; NAME one of:" >&2
  echo "$targets" >&2
  exit 2
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DSUITE_SANITIZE=ON -DSUITE_BUILD_BENCH=OFF \
  -DSUITE_FUZZ=ON -DSUITE_FUZZ_COVERAGE=ON >/dev/null
cmake --build build-fuzz --parallel "$jobs" --target "fuzz_$name"

work=build-fuzz/fuzz-corpus/$name
findings=build-fuzz/fuzz-findings/$name
mkdir -p "$work" "$findings"
export QT_QPA_PLATFORM=offscreen
# As in the test command: the system libraries' allocations kept to the end (fontconfig's)
# are no finding; undefined behaviour ends the run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
build-fuzz/fuzz/"fuzz_$name" -max_total_time="$seconds" -timeout=60 -detect_leaks=0 \
  -artifact_prefix="$findings/" "$work" "test/fuzz/corpus/$name" || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz_$name found an input that breaks a check: see $findings/" >&2
fi
exit "$status"
