#!/usr/bin/env bash
# The compiler and linker launcher of the GCC check (gcc_check in scripts/common.sh):
#   syntax-only.sh COMPILER ARGS...          checks the translation unit with GCC's front end
#                                            (-fsyntax-only: its errors and warnings, template
#                                            instantiations included) and leaves an empty object
#   syntax-only.sh --link LINKER ARGS...     links nothing: writes an empty output
# so that ninja builds the tree in its order and, next time, only what changed. The
# precompiled header is made for real: the other units read it.
set -euo pipefail
link=0
if [ "${1:-}" = "--link" ]; then
  link=1
  shift
fi
out=""
previous=""
for arg in "$@"; do
  [ "$previous" = "-o" ] && out=$arg
  previous=$arg
done
if [ "$link" = 1 ]; then
  : >"$out"
  exit 0
fi
case "$out" in
  *.gch | *.pch) exec "$@" ;;
esac
"$@" -fsyntax-only
[ -z "$out" ] || : >"$out"
