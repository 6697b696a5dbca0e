# Sourced by the scripts: set-up, compiler cache and the configuration of build/.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

# ccache (when installed) shares compiled objects between clones and build folders.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=$root
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_NOHASHDIR=1

# JOBS sets the number of compile jobs (default: every processor), and in test.sh the tests run
# at once (twice JOBS unless TEST_JOBS says).
jobs=${JOBS:-$(nproc)}

# build/ is unoptimised and without debug information: quickest to compile, and shared
# by the test and run commands. It has no benchmarks: they want an optimised build (see README).
configure_main_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" \
    -DSUITE_BUILD_BENCH=OFF >/dev/null
}

# GCC's front end over every translation unit of the tree (programs, tests, benchmarks) with
# the project's warning flags, in build-gcc-check/: each unit is checked with -fsyntax-only
# and nothing is linked (scripts/syntax-only.sh), in less than half the time a GCC build takes.
# It fails on what would break GCC's build where the test command builds with clang: GCC's
# own errors and front-end warnings (-Wdangling-else around a test's assertion...). Left to
# the builds themselves: link errors, warnings GCC gives only while generating code (at -O0
# few: a missing return, which clang's -Wreturn-type gives too) and the meta-object code Qt's
# moc generates (not made here: the headers it includes are checked in their own units).
# ninja checks again only the units whose sources or headers changed.
gcc_check() {
  cmake -S . -B build-gcc-check -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" -DSUITE_BUILD_BENCH=ON -DSUITE_FUZZ=OFF -DCMAKE_AUTOMOC=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$root/scripts/syntax-only.sh" \
    -DCMAKE_CXX_LINKER_LAUNCHER="$root/scripts/syntax-only.sh;--link" >/dev/null
  cmake --build build-gcc-check --parallel "$jobs"
}
