#!/usr/bin/env bash
# Sets up, checks the include layers, builds every test with the address and
# undefined-behaviour sanitizers in build-asan/ and runs them all (no benchmarks: they want
# an optimised build).
#   SUITE_SKIP_SANITIZE=1 scripts/test.sh   builds build/ without the sanitizers and runs
#                                           the tests there (quicker local runs)
set -euo pipefail
source "$(dirname "$0")/common.sh"

export QT_QPA_PLATFORM=offscreen
# The set-up above installed every program a test needs: a missing one fails its test.
export SUITE_REQUIRE_TOOLS=1

echo "== layer check"
python3 scripts/check-layers.py
echo "== unit cycle check"
python3 scripts/check-unit-cycles.py
echo "== model code check"
python3 scripts/check-model-codes.py
echo "== instrument box check"
python3 scripts/check-instrument-boxes.py

if [ "${SUITE_SKIP_SANITIZE:-0}" = "1" ]; then
  echo "== normal build"
  dir=build
  configure_main_build
else
  echo "== sanitizer build"
  dir=build-asan
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # clang: at -O0 with the sanitizers it compiles the suite in about a third of GCC's time
  # (build/ and the optimised builds stay with GCC, so both compilers check the code).
  # CMake drops the options given with a compiler change: a folder configured for another
  # compiler is configured anew.
  if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build-asan/CMakeCache.txt; then
    rm -rf build-asan
  fi
  cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" -DSUITE_SANITIZE=ON -DSUITE_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$dir" --parallel "$jobs"
ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 300
