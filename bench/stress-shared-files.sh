#!/usr/bin/env bash
# Longer runs of the tests that drive several processes on one laboratory tree: 40
# iterations per process, 100 kills at random instants and a kill after every step of
# building the demo laboratory, 100 certificate saves killed at random instants, two benches
# handing out and saving numbers (an ID saved after another bench took the next, 100 saves
# killed between commit and numbering write),
# two procedure editors starting together on a laboratory without a registry, and Stenrow's
# writers killed at random instants: the delete, the accreditation conversion, the web version
# mark, the package import and export, the copy, a new procedure built whole (as the wizards
# build one), the compaction and the field-group update, each followed by what the laboratory
# does next (CI runs a few of each). The killed writers'
# tests print what the kills left half done before the next operation put it right, and what
# was left after it ("[stress]" lines).
# Run after a build: bench/stress-shared-files.sh [build folder]
set -euo pipefail
build=${1:-build}
export SUITE_STRESS_ITERATIONS=${SUITE_STRESS_ITERATIONS:-40}
export SUITE_STRESS_KILLS=${SUITE_STRESS_KILLS:-100}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$build/test/test_common" --gtest_filter='SchemaConcurrency.*:SchemaDemoLabKilled.*:SaveRepo.Killed*'
"$build/test/test_calibration_run" --gtest_filter='TwoBenches.*:TwoBenchesSaving.*:SaveTest.TwoBenches*'
"$build/test/test_procedure_editor" --gtest_filter='TwoStarts.*'
"$build/test/test_procedure_editor" \
  --gtest_filter='KilledDeletes.*:KilledVersionWrites.*:KilledCopies.*:KilledBuilds.*:KilledPackages.*:Packages.TwoImportsAtOnce*:LibraryTest.CopiesKilledAtRandomInstants*:LibraryTest.TwoCopiesAtOnce*:ProcedureUpkeep.*Killed*:ProcedureBuildTest.TwoBuildsAtOnce*'
