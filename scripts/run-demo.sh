#!/usr/bin/env bash
# Sets up, builds, makes the demo laboratory (once) and starts Runval in its programs folder.
#   scripts/run-demo.sh [LAB_FOLDER]     default: ./demo-lab
set -euo pipefail
source "$(dirname "$0")/common.sh"

configure_main_build
cmake --build build --parallel "$jobs"

lab=${1:-$root/demo-lab}
if [ ! -d "$lab/Programs" ]; then
  build/bin/make-demo-lab "$lab"
fi
cd "$lab/Programs"
exec "$root/build/bin/Runval"
