#!/usr/bin/env bash
# Installs what is missing, builds the x86-64 and the i386 program from the
# same source and runs the whole test suite on both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs=$(nproc)
for preset in x64 i386; do
  cmake --preset "$preset" -DTAVREL_WERROR="$werror" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
done
status=0
for preset in x64 i386; do
  echo "== tests: $preset =="
  ctest --preset "$preset" -j"$jobs" || status=1
done
exit $status
