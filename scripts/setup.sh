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
#               can be run under: SUITE_FONT in scripts/test.sh); cups-daemon (a CUPS
#               scheduler a test starts on a port of its own, with a queue writing to a file);
#               locales (the definitions of the locales the tests also run under, made by
#               the build with localedef: test/LocaleSuites.cmake)
#   run time    mscompress (procedure packages), cups-client (lp, lpstat: printers and
#               labels), libcups2 (CUPS's client library, which the programs load when they
#               first print; the build reads only the declarations of libcups2-dev's header),
#               xdg-utils (xdg-open: documents, manuals, a text editor),
#               fonts-liberation2 (the metric-compatible fonts the printed pages are laid out in)
PACKAGES=(
  build-essential clang libclang-rt-dev cmake ninja-build ccache pkg-config python3 lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-serialport-dev
  libsqlite3-dev libcrypt-dev libfontconfig-dev libcups2-dev libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils sqlite3 xvfb openbox x11-utils xdotool fonts-dejavu-core fonts-urw-base35 cups-daemon locales
  mscompress cups-client libcups2 xdg-utils fonts-liberation2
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
# sudoers file, a refused password).
tell_administrator() {
  echo "The packages could not be installed from here. Run this as root (or hand it to your" >&2
  echo "administrator), then run this command again:" >&2
  echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
}
# sudo drops the environment: apt-get is given its non-interactive front end on its own line.
install=(env DEBIAN_FRONTEND=noninteractive)
as_root=()
how="apt-get"
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "This user is not root and has no sudo." >&2
    tell_administrator
  fi
  # The password is asked for now, not after a wait for the package manager.
  sudo -v || tell_administrator
  install=(sudo "${install[@]}")
  as_root=(sudo -n)
  how="sudo apt-get"
fi

# apt and dpkg hold fcntl locks on these files while they change the package lists, the
# downloaded packages or the installed ones: another apt-get, a package manager's window, or
# the automatic updates, which often run for minutes after a desktop starts. apt-get stops at
# once when one is held, so each step waits here first, at most lock_wait_limit seconds in all.
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
  /var/cache/apt/archives/lock)
lock_wait_limit=300
lock_waited=0

# Prints "PROGRAM (process N) holds FILE" for the first of the locks another process holds,
# as the kernel answers a test for the lock (fcntl F_GETLK); fails when none is held. The
# kernel is asked, not /proc/locks read: that names a file by a device number which on some
# file systems (btrfs subvolumes, overlays) is not the one stat shows. perl is in every Debian
# system; only root may open the lock files, so another user asks through sudo (its password
# was asked for before any wait).
lock_holder() {
  local held pid file name
  held=$("${as_root[@]}" perl -MFcntl -MConfig -e '
    # struct flock: l_type and l_whence (short), l_start and l_len (64-bit off_t), l_pid
    # (int); the 64-bit fields aligned as the system aligns them.
    my $pad = $Config{alignbytes} >= 8 ? "x4" : "";
    for my $file (@ARGV) {
      open(my $fh, "<", $file) or next;
      my $lock = pack("s s $pad q q i $pad", F_WRLCK, 0, 0, 0, 0);
      fcntl($fh, F_GETLK, $lock) or next;
      my ($type, $pid) = (unpack("s s $pad q q i", $lock))[0, 4];
      if ($type != F_UNLCK) { print "$pid $file\n"; exit 0 }
    }
    exit 1' "${apt_locks[@]}" 2>/dev/null) || return 1
  read -r pid file <<<"$held"
  if [ "$pid" -gt 0 ] && name=$(cat "/proc/$pid/comm" 2>/dev/null); then
    echo "$name (process $pid) holds $file"
  else
    echo "another program holds $file"
  fi
}

# Waits while another program holds the package manager's locks; ends the set-up, saying who
# holds which, once the wait has lasted lock_wait_limit seconds.
wait_for_package_manager() {
  local holder shown=""
  while holder=$(lock_holder); do
    if [ "$lock_waited" -ge "$lock_wait_limit" ]; then
      echo "The package manager is still busy after $((lock_wait_limit / 60)) minutes: $holder." >&2
      echo "Let that program finish (automatic updates end on their own) or close it, then run this" >&2
      echo "command again." >&2
      exit 1
    fi
    if [ "$holder" != "$shown" ]; then
      echo "Another program is using the package manager: $holder."
      echo "Waiting for it to finish (at most $((lock_wait_limit / 60)) minutes)..."
      shown=$holder
    elif [ $((lock_waited % 60)) -eq 0 ]; then
      echo "Still waiting ($((lock_waited / 60)) of at most $((lock_wait_limit / 60)) minutes)..."
    fi
    sleep 5
    lock_waited=$((lock_waited + 5))
  done
}

# Runs apt-get with these arguments (the first names the step) once the package manager is
# free, again when another program took a lock between the wait and apt-get's start, and says
# what failed when it still fails.
run_apt() {
  local status
  for _ in 1 2 3 4 5; do
    wait_for_package_manager
    status=0
    "${install[@]}" apt-get "$@" || status=$?
    [ "$status" -eq 0 ] && return 0
    lock_holder >/dev/null || break
  done
  # apt-get ends with 100 on its own errors; anything else under sudo is sudo refusing.
  if [ "$status" -ne 100 ] && [ "$how" = "sudo apt-get" ]; then
    tell_administrator
  fi
  echo "\"$how $1\" failed (its message is above). Mend what it names, then run this command" >&2
  echo "again. A package that cannot be found or fetched points to the network or to the package" >&2
  echo "sources (/etc/apt/sources.list and /etc/apt/sources.list.d/)." >&2
  exit 1
}

echo "Installing them with $how (on a fresh machine from under a minute to about 10 minutes)..."
run_apt update -qq
run_apt install -y -qq --no-install-recommends "${missing[@]}"
