#!/usr/bin/env bash
# Longer runs of the tests that drive several processes on one laboratory tree: 40
# iterations per process, 100 kills at random instants and a kill after every step of
# building the demo laboratory, two benches handing out and saving numbers (an ID saved
# after another bench took the next, 100 saves killed between commit and numbering write),
# and two procedure editors starting together on a laboratory without a registry (CI runs a
# few of each).
# Run after a build: bench/stress-shared-files.sh [build folder]
set -euo pipefail
build=${1:-build}
export SUITE_STRESS_ITERATIONS=${SUITE_STRESS_ITERATIONS:-40}
export SUITE_STRESS_KILLS=${SUITE_STRESS_KILLS:-100}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$build/test/test_common" --gtest_filter='SchemaConcurrency.*:SchemaDemoLabKilled.*'
"$build/test/test_calibration_run" --gtest_filter='TwoBenches.*:TwoBenchesSaving.*:SaveTest.TwoBenches*'
"$build/test/test_procedure_editor" --gtest_filter='TwoStarts.*'
