#!/usr/bin/env bash
# Runs a fuzz target once over each input of its corpus: the regression run of the test
# command (no fuzzing, nothing written into the corpus).
#   run-corpus.sh TARGET CORPUS_FOLDER
set -euo pipefail
target=$1
corpus=$2
shopt -s nullglob
inputs=("$corpus"/*)
if [ ${#inputs[@]} -eq 0 ]; then
  echo "no inputs in $corpus" >&2
  exit 1
fi
artifacts=$(mktemp -d)
trap 'rm -rf "$artifacts"' EXIT
"$target" -timeout=60 -artifact_prefix="$artifacts/" "${inputs[@]}"
