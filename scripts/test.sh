#!/usr/bin/env bash
# Installs what is missing, builds the x86-64 and the i386 program from the
# same source and runs the whole test suite on both, and once more on an
# x86-64 build with AddressSanitizer and UndefinedBehaviorSanitizer (any
# report of theirs fails the test that caused it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Every program the scripts and the tests run is installed by the line above.
bash scripts/check-tools.sh
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs=$(nproc)
for preset in x64 i386 sanitize; do
  cmake --preset "$preset" -DTAVREL_WERROR="$werror" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
done
# The printing tests print through the system's default printer: the PDF
# printer of CUPS, with the print service started here when it is not
# running and stopped again at the end.
printer_state=$(mktemp)
stop_printer() {
  bash scripts/pdf-printer.sh stop "$printer_state" || true
  rm -f "$printer_state"
}
trap stop_printer EXIT
if ! bash scripts/pdf-printer.sh start "$printer_state"; then
  echo "No PDF printer queue: the tests that print through it are skipped." >&2
fi
status=0
for preset in x64 i386 sanitize; do
  echo "== tests: $preset =="
  ctest --preset "$preset" -j"$jobs" || status=1
done
exit $status
