#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build, then the same tests built with
# the address and undefined-behaviour sanitizers.
#   SUITE_SKIP_SANITIZE=1 scripts/test.sh   skips the sanitizer pass (quicker local runs)
set -euo pipefail
source "$(dirname "$0")/common.sh"

export QT_QPA_PLATFORM=offscreen

run_tests() {
  ctest --test-dir "$1" --output-on-failure --parallel "$jobs" --timeout 300
}

echo "== layer check"
python3 scripts/check-layers.py

echo "== normal build"
configure_main_build
cmake --build build --parallel "$jobs"
run_tests build

if [ "${SUITE_SKIP_SANITIZE:-0}" != "1" ]; then
  echo "== sanitizer build"
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" \
    -DSUITE_SANITIZE=ON -DSUITE_BUILD_BENCH=OFF >/dev/null
  cmake --build build-asan --parallel "$jobs"
  run_tests build-asan
fi
