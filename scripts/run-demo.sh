#!/usr/bin/env bash
# Sets up, builds, makes the demo laboratory (once) and starts Runval in its programs folder.
#   scripts/run-demo.sh [LAB_FOLDER]     default: ./demo-lab
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)"

lab=${1:-$root/demo-lab}
if [ -x build/bin/make-demo-lab ] && [ ! -d "$lab/Programs" ]; then
  build/bin/make-demo-lab "$lab"
fi
programs="$lab/Programs"
mkdir -p "$programs"
cd "$programs"
exec "$root/build/bin/Runval"
