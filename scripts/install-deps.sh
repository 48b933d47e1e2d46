#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test,
# for both the x86-64 and the i386 build. Safe to run again: it installs
# nothing when everything is already there.
set -euo pipefail

NATIVE_PKGS=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6 qt6-qpa-plugins
  libsqlite3-dev sqlite3 libzip-dev zlib1g-dev
  libgtest-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core
  p7zip-full poppler-utils xvfb xauth
  qt6-translations-l10n
  cups cups-client cups-daemon printer-driver-cups-pdf
  dpkg-dev file e2fsprogs lintian
)
I386_PKGS=(
  g++-i686-linux-gnu
  qt6-base-dev:i386 libsqlite3-dev:i386 libzip-dev:i386 zlib1g-dev:i386
)

# Every program the scripts, the build, the tests and the README's commands
# run, with the package that brings it. Tools called by other tools are
# listed too: cpack's Debian generator needs "file" and "dpkg-shlibdeps",
# the build compresses the package's manual page and changelog with "gzip".
# scripts/check-tools.sh checks that each one is here and that its package
# is in the lists above or on every Debian system (essential or required);
# a tool only a fresh machine would miss fails that check, not a newcomer.
# shellcheck disable=SC2034
TOOLS=(
  cmake:cmake ctest:cmake cpack:cmake ninja:ninja-build pkg-config:pkgconf
  git:git g++:g++ i686-linux-gnu-g++:g++-i686-linux-gnu
  file:file dpkg-shlibdeps:dpkg-dev objdump:binutils dpkg-deb:dpkg lintian:lintian gzip:gzip
  sqlite3:sqlite3 7z:p7zip-full pdftotext:poppler-utils pdffonts:poppler-utils
  pdftoppm:poppler-utils pdftocairo:poppler-utils xvfb-run:xvfb Xvfb:xvfb xauth:xauth chattr:e2fsprogs
  cupsd:cups-daemon lpstat:cups-client lpadmin:cups-client cupsenable:cups-client
  cupsaccept:cups-client
)

missing=()
need() { dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$1"); }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  NEED_UPDATE=1
fi
for p in "${NATIVE_PKGS[@]}" "${I386_PKGS[@]}"; do need "$p"; done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
elif [ -n "${NEED_UPDATE:-}" ]; then
  apt-get update -q
fi
