#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build, then the same tests built with
# the address and undefined-behaviour sanitizers.
#   SUITE_SKIP_SANITIZE=1 scripts/test.sh   skips the sanitizer pass (quicker local runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 300
}

echo "== normal build"
build_and_test build -DCMAKE_BUILD_TYPE=Release

if [ "${SUITE_SKIP_SANITIZE:-0}" != "1" ]; then
  echo "== sanitizer build"
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
fi
