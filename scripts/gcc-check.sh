#!/usr/bin/env bash
# GCC's check of every translation unit (gcc_check in scripts/common.sh), alone; the test
# command runs it too.
set -euo pipefail
source "$(dirname "$0")/common.sh"
gcc_check
