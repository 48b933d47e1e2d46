#!/usr/bin/env bash
# Installs what is missing, builds the program, prepares the working folder
# ./work with "tavrel.accdb" (made from the shipped reference data, kept when
# it is already there) and starts the program in it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
cmake --preset x64 >/dev/null
cmake --build --preset x64 -j"$(nproc)"
mkdir -p work
if [ ! -f work/tavrel.accdb ]; then
  cp build/x64/data/tavrel.accdb work/tavrel.accdb
fi
cd work
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program on a virtual display (xvfb-run)." >&2
  exec xvfb-run -a "$root/build/x64/bin/TavrelClient" "$@"
fi
exec "$root/build/x64/bin/TavrelClient" "$@"
