#!/usr/bin/env bash
# Builds the x86-64 program with its benchmark and runs it: opening and
# moving through the seven report views of one report and one finished cell
# edit of Table 1, each at 10 and at 10,000 respondents (eleven years each),
# one whole export against the copy of its template, and start-up to the
# main window shown against a bare Qt window, and the whole printed report
# against its title page. Prints the figures and their ratios at the end.
# The benchmark databases are made on the first run (about 600 MB, some
# seconds) and kept in build/x64/bench, so later runs are quick.
# Each benchmark runs in five repetitions, interleaved at random so that
# both sides of a ratio see the same machine load; the ratios use medians.
# Extra arguments go to the benchmark (e.g. --benchmark_filter=StartUp).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset x64 >/dev/null
cmake --build --preset x64 -j"${JOBS:-$(nproc)}" --target tavrel_bench
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
fi
exec build/x64/bin/tavrel_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
