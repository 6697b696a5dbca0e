#!/usr/bin/env bash
# Sets up, checks the include layers, builds every test with the address and
# undefined-behaviour sanitizers in build-asan/ (clang), checks every translation unit with
# GCC's front end (build-gcc-check/: scripts/syntax-only.sh), and runs the tests (no
# benchmarks: they want an optimised build). At the end it names every test that skipped.
#   SUITE_SKIP_SANITIZE=1 scripts/test.sh   builds build/ (GCC) without the sanitizers and
#                                           runs the tests there (quicker local runs)
#   JOBS=2 scripts/test.sh                  compiles with 2 jobs and runs 4 tests at once
#                                           (default: every processor; tests twice as many)
#   TEST_JOBS=3 scripts/test.sh             runs 3 tests at once
#   SUITE_FONT=nimbus scripts/test.sh       runs the tests with another default sans-serif
#                                           font: nimbus, liberation or dejavu
#                                           (test/support/fonts/<name>.conf)
set -euo pipefail
source "$(dirname "$0")/common.sh"

export QT_QPA_PLATFORM=offscreen
# The set-up above installed every program a test needs: a missing one fails its test.
export SUITE_REQUIRE_TOOLS=1

if [ -n "${SUITE_FONT:-}" ]; then
  fonts="$root/test/support/fonts"
  if [ ! -f "$fonts/$SUITE_FONT.conf" ]; then
    echo "SUITE_FONT=$SUITE_FONT: no such font choice; choose one of:" \
      $(cd "$fonts" && ls *.conf | sed 's/\.conf$//') >&2
    exit 2
  fi
  export FONTCONFIG_FILE="$fonts/$SUITE_FONT.conf"
  wanted=$(sed -n 's:.*<prefer><family>\([^<]*\)</family>.*:\1:p' "$FONTCONFIG_FILE")
  found=$(fc-match -f '%{family[0]}' sans-serif)
  if [ "$found" != "$wanted" ]; then
    echo "SUITE_FONT=$SUITE_FONT wants $wanted, which is not installed (fontconfig gives $found)." >&2
    exit 2
  fi
  echo "== default font: $found"
fi

echo "== layer check"
python3 scripts/check-layers.py
echo "== unit cycle check"
python3 scripts/check-unit-cycles.py
echo "== model code check"
python3 scripts/check-model-codes.py
echo "== instrument box check"
python3 scripts/check-instrument-boxes.py
echo "== number reader check"
python3 scripts/check-number-readers.py

if [ "${SUITE_SKIP_SANITIZE:-0}" = "1" ]; then
  echo "== normal build"
  dir=build
  configure_main_build
else
  echo "== sanitizer build"
  dir=build-asan
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # clang: at -O0 with the sanitizers it compiles the suite in about a third of GCC's time.
  # build/ and the optimised builds stay with GCC: gcc_check below fails on what would break
  # them, so both compilers check every unit.
  # CMake drops the options given with a compiler change: a folder configured for another
  # compiler is configured anew.
  if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build-asan/CMakeCache.txt; then
    rm -rf build-asan
  fi
  # Fuzz targets (SUITE_FUZZ): built beside the tests from the same libraries, each run by
  # ctest over its checked-in corpus (test/fuzz; scripts/fuzz.sh NAME fuzzes one for longer).
  cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" -DSUITE_SANITIZE=ON -DSUITE_BUILD_BENCH=OFF -DSUITE_FUZZ=ON >/dev/null
fi
cmake --build "$dir" --parallel "$jobs"
if [ "$dir" = build-asan ]; then
  echo "== GCC check"
  gcc_check
fi

# The tests' temporary folders (their laboratories and databases) on a memory file system where
# /dev/shm has room: SQLite makes each write durable with fsync, and on a disk the test
# processes spend most of their time waiting for it (the whole run takes about twice as long on
# two processors); nothing a test checks depends on the disk. A folder of this run's own, open
# to every user as /tmp is (some tests run a program as another user), removed at the end.
if [ -d /dev/shm ] && [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -ge 2097152 ] 2>/dev/null; then
  TMPDIR=$(mktemp -d /dev/shm/suite-tests-XXXXXX)
  chmod 1777 "$TMPDIR"
  export TMPDIR
  trap 'rm -rf --one-file-system "$TMPDIR"' EXIT
fi

# Each test process writes the tests it skipped here (test/support/TestMain.cpp).
export SUITE_SKIPPED_LOG="$root/$dir/skipped-tests.txt"
rm -f "$SUITE_SKIPPED_LOG"
status=0
# Twice as many tests as compile jobs: a test waits part of its time for the programs, peers
# and timers it drives, and on two processors four at once end the run about a fifth sooner.
test_jobs=${TEST_JOBS:-$((jobs * 2))}
ctest --test-dir "$dir" --output-on-failure --parallel "$test_jobs" --timeout 300 \
  | tee "$root/$dir/ctest-output.txt" || status=$?
skipped=$(grep -E '\*\*\*Skipped|Not Run' "$root/$dir/ctest-output.txt" | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: //; s/ \.+.*//' || true)
if [ -s "$SUITE_SKIPPED_LOG" ] || [ -n "$skipped" ]; then
  echo "== skipped tests"
  [ -n "$skipped" ] && echo "$skipped" | sed 's/^/ctest: /'
  [ -s "$SUITE_SKIPPED_LOG" ] && sort "$SUITE_SKIPPED_LOG"
else
  echo "== no test skipped"
fi
exit "$status"
