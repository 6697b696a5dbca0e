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
#               window manager: test/support/under-window-manager.sh), fonts-dejavu-core
#               and fonts-urw-base35 (with fonts-liberation2, the default fonts the tests
#               can be run under: SUITE_FONT in scripts/test.sh)
#   run time    mscompress (procedure packages), cups-client (lp, lpstat: printers and
#               labels), xdg-utils (xdg-open: documents, manuals, a text editor),
#               fonts-liberation2 (the metric-compatible fonts the printed pages are laid out in)
PACKAGES=(
  build-essential clang libclang-rt-dev cmake ninja-build ccache pkg-config python3 lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-serialport-dev
  libsqlite3-dev libcrypt-dev libfontconfig-dev libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils sqlite3 xvfb openbox x11-utils xdotool fonts-dejavu-core fonts-urw-base35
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

echo "Missing Debian packages: ${missing[*]}"
# What an administrator runs as root when this user cannot install them (no sudo, not in the
# sudoers file, a refused password, no network to the package mirror).
tell_administrator() {
  echo "The packages could not be installed from here. Run this as root (or hand it to your" >&2
  echo "administrator), then run this command again:" >&2
  echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
}
# sudo drops the environment: apt-get is given its non-interactive front end on its own line.
install=(env DEBIAN_FRONTEND=noninteractive)
how="apt-get"
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "This user is not root and has no sudo." >&2
    tell_administrator
  fi
  install=(sudo "${install[@]}")
  how="sudo apt-get"
fi
echo "Installing them with $how (a few minutes on a fresh machine, more on a slow mirror)..."
"${install[@]}" apt-get update -qq || tell_administrator
"${install[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || tell_administrator
