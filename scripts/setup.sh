#!/usr/bin/env bash
# Installs every build and test dependency from Debian packages.
# Quick when everything is already installed.
set -euo pipefail

# What the build, the tests and the programs use, and only that:
#   build       compilers (clang and its sanitizer run-time build the sanitizer build: it
#               compiles the suite about three times faster than GCC at -O0), CMake, Ninja,
#               the compiler cache, Qt 6 and the libraries linked
#   tests       GoogleTest, Google Benchmark, poppler-utils (pdftotext, pdftoppm read the
#               PDFs the programs print), sqlite3 (a second program holding a database lock),
#               xvfb, openbox, x11-utils (xprop) and xdotool (windows tested under a real
#               window manager: test/support/under-window-manager.sh)
#   run time    mscompress (procedure packages), cups-client (lp, lpstat: printers and
#               labels), xdg-utils (xdg-open: documents, manuals, a text editor),
#               fonts-liberation2 (the metric-compatible fonts the printed pages are laid out in)
PACKAGES=(
  build-essential clang libclang-rt-dev cmake ninja-build ccache pkg-config python3 lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-serialport-dev
  libsqlite3-dev libcrypt-dev libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils sqlite3 xvfb openbox x11-utils xdotool
  mscompress cups-client xdg-utils fonts-liberation2
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These Debian packages are missing and this user cannot install them (no sudo)." >&2
    echo "Run as root, then run this command again:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
