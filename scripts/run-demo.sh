#!/usr/bin/env bash
# Sets up, builds what the demo needs, makes the demo laboratory (once) and starts Runval
# in its programs folder.
#   scripts/run-demo.sh [LAB_FOLDER]     default: ./demo-lab
#   JOBS=2 scripts/run-demo.sh           compile with 2 jobs (default: every processor)
#   scripts/run-demo.sh --all [LAB]      also build Stenrow, Bramik, Tolmere and mdbdump
#   scripts/run-demo.sh --targets        print the build targets the demo needs and end
set -euo pipefail

# Runval, the display-options program its menu starts, and the tool that makes the lab:
# no tests and no benchmarks. --all adds the other programs and tools.
demo_targets=(Runval Runval-Zuriv make-demo-lab)
if [ "${1:-}" = "--all" ]; then
  demo_targets+=(Stenrow Bramik Tolmere mdbdump)
  shift
fi
if [ "${1:-}" = "--targets" ]; then
  printf '%s\n' "${demo_targets[@]}"
  exit 0
fi

# Runval is a window on a display: without one it could only stop after the whole build.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Runval needs a graphical display, and this shell has none (DISPLAY is not set)." >&2
  echo "Run this command in a terminal of a desktop session, over ssh -X, or on a virtual" >&2
  if command -v xvfb-run >/dev/null 2>&1; then
    echo "display:" >&2
    echo "  xvfb-run -a scripts/run-demo.sh" >&2
  else
    # A fresh machine has xvfb-run only once the set-up has installed the packages (xvfb).
    echo "display with xvfb-run, which the set-up installs with the other packages:" >&2
    echo "  bash scripts/setup.sh && xvfb-run -a scripts/run-demo.sh" >&2
  fi
  exit 1
fi

source "$(dirname "$0")/common.sh"

configure_main_build
cmake --build build --parallel "$jobs" --target "${demo_targets[@]}"

lab=${1:-$root/demo-lab}
if [ ! -d "$lab/Programs" ]; then
  build/bin/make-demo-lab "$lab"
fi
cd "$lab/Programs"
exec "$root/build/bin/Runval"
