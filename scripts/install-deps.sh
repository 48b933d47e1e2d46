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
  cups printer-driver-cups-pdf
)
I386_PKGS=(
  g++-i686-linux-gnu
  qt6-base-dev:i386 libsqlite3-dev:i386 libzip-dev:i386 zlib1g-dev:i386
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
