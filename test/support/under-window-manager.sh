#!/usr/bin/env bash
# Runs a test program on a virtual X display (Xvfb, 1600 x 1000) with a window manager
# (openbox), on Qt's X11 platform, for the tests of how windows stack and where they open.
#   under-window-manager.sh PROGRAM [ARGUMENTS...]
# Exits with the program's status; 77 (skipped) when a needed program is missing, unless
# SUITE_REQUIRE_TOOLS=1 (scripts/test.sh, whose set-up installs them), where that fails.
set -u

missing=()
for tool in Xvfb openbox xprop xdotool; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "under-window-manager: not installed: ${missing[*]} (scripts/setup.sh installs them)" >&2
  [[ "${SUITE_REQUIRE_TOOLS:-}" == 1 ]] && exit 1
  exit 77
fi

work=$(mktemp -d)
server=
manager=
finish() {
  [[ -n "$manager" ]] && kill "$manager" 2>/dev/null
  [[ -n "$server" ]] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# The server picks a free display and writes its number to file descriptor 3.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
if [[ ! -s "$work/display" ]]; then
  echo "under-window-manager: the virtual display did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  echo "under-window-manager: the window manager did not start" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

QT_QPA_PLATFORM=xcb "$@"
