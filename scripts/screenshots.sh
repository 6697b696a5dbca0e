#!/usr/bin/env bash
# Takes the pictures of the programs' windows that people look at: the tests named
# *Screenshot* and the window-fit tests (WindowFit*), run on a virtual X display with a
# window manager (openbox), each saving its pictures in one folder.
#   scripts/screenshots.sh [FOLDER]          default: ./screenshots (emptied first)
#   SUITE_SCREEN=1920x1080 scripts/screenshots.sh    another screen size (default 1366x768)
#   SUITE_FONT=nimbus scripts/screenshots.sh         another default font, as for the tests
# Builds build/ without the sanitizers, as `SUITE_SKIP_SANITIZE=1 scripts/test.sh` does.
set -euo pipefail
source "$(dirname "$0")/common.sh"

out=${1:-$root/screenshots}
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
export SUITE_SCREEN=${SUITE_SCREEN:-1366x768}
if [ -n "${SUITE_FONT:-}" ]; then
  export FONTCONFIG_FILE="$root/test/support/fonts/$SUITE_FONT.conf"
  [ -f "$FONTCONFIG_FILE" ] || { echo "SUITE_FONT=$SUITE_FONT: no such font choice" >&2; exit 2; }
fi

executables=(test_common test_calibration_run test_certificate_print test_procedure_editor test_setup)
configure_main_build
cmake --build build --parallel "$jobs" --target "${executables[@]}"

# Where each test puts its pictures: a folder, or one file.
export SUITE_SCREENSHOT_DIR=$out/windows
export STENROW_SCREENSHOT_DIR=$out/stenrow
export RUNVAL_SCREENS_SHOTS=$out/runval-screens
export RUNVAL_RECALL_SCREENSHOTS=$out/runval-recall
export ENDRUN_SCREENSHOT_DIR=$out/runval-end-of-run
export JOB_SHEET_SCREENSHOTS=$out/runval-job-sheet
export TOLMERE_PRINT_SCREENSHOTS=$out/tolmere-print
export RUNVAL_ENTRY_SCREENSHOT=$out/runval-entry.png
export RUNVAL_PRIORITY_SCREENSHOT=$out/runval-priority.png
export RUNVAL_PROMPT_SCREENSHOT=$out/runval-prompt.png
export RUNVAL_MULFORM_SCREENSHOT=$out/runval-mulform.png
export RUNVAL_LATE_CALIBRATOR_SCREENSHOT=$out/runval-late-calibrator.png
export RUNVAL_MAIN_SCREENSHOT=$out/runval-main.png
export RUNVAL_RUN_SCREENSHOT=$out/runval-run-menu-bar.png
export RUNVAL_MENU_SCREENSHOT=$out/runval-file-menu.png
export TOLMERE_LIST_SCREENSHOT=$out/tolmere-list.png
for folder in "$SUITE_SCREENSHOT_DIR" "$STENROW_SCREENSHOT_DIR" "$RUNVAL_SCREENS_SHOTS" \
  "$RUNVAL_RECALL_SCREENSHOTS" "$ENDRUN_SCREENSHOT_DIR" "$JOB_SHEET_SCREENSHOTS" "$TOLMERE_PRINT_SCREENSHOTS"; do
  mkdir -p "$folder"
done

status=0
for exe in "${executables[@]}"; do
  echo "== $exe"
  bash test/support/under-window-manager.sh "build/test/$exe" \
    --gtest_filter='*.*Screenshot*:WindowFit*.*' --gtest_brief=1 || status=1
done

find "$out" -type d -empty -delete
echo "== $(find "$out" -name '*.png' | wc -l) pictures on a $SUITE_SCREEN screen" \
  "(default font: $(fc-match -f '%{family[0]}' sans-serif)), in $out:"
(cd "$out" && find . -name '*.png' | sed 's:^\./:  :' | sort)
exit "$status"
