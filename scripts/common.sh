# Sourced by the scripts: set-up, compiler cache and the configuration of build/.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

# ccache (when installed) shares compiled objects between clones and build folders.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=$root
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_NOHASHDIR=1

# JOBS sets the number of compile jobs, and in test.sh of tests run at once (default: every processor).
jobs=${JOBS:-$(nproc)}

# build/ is unoptimised and without debug information: quickest to compile, and shared
# by the test and run commands. It has no benchmarks: they want an optimised build (see README).
configure_main_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" \
    -DSUITE_BUILD_BENCH=OFF >/dev/null
}
