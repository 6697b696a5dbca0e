#!/usr/bin/env bash
# Runs a test program on a virtual X display (Xvfb, 1600 x 1000 unless SUITE_SCREEN gives
# another size, such as 1366x768) with a window manager (openbox), on Qt's X11 platform, for
# the tests of how windows stack and where they open, and for pictures of the windows.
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
stop_display() {
  [[ -n "$manager" ]] && kill "$manager" 2>/dev/null
  [[ -n "$server" ]] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  manager=
  server=
}
finish() {
  stop_display
  rm -rf "$work"
}
trap finish EXIT

# Waits up to 20 s for a command to succeed.
wait_for() {
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
answers() { xprop -root >/dev/null 2>&1; }
manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

# Starts the server and the window manager; on a loaded machine either can fail to come up
# in time (the server picks a free display and writes its number to file descriptor 3).
start_display() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${SUITE_SCREEN:-1600x1000}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  if ! wait_for test -s "$work/display"; then
    failure="the virtual display did not start"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  if ! wait_for answers; then
    failure="the virtual display $DISPLAY does not answer"
    return 1
  fi
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  manager=$!
  if ! wait_for manager_running; then
    failure="the window manager did not start"
    return 1
  fi
}

failure=
for attempt in 1 2 3; do
  start_display && break
  echo "under-window-manager: attempt $attempt: $failure" >&2
  cat "$work/xvfb.log" "$work/openbox.log" >&2 2>/dev/null
  stop_display
  ((attempt == 3)) && exit 1
done

QT_QPA_PLATFORM=xcb "$@"
