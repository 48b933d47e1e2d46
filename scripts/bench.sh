#!/usr/bin/env bash
# Builds the x86-64 program with its benchmark and runs it as the user meets
# the program: on a real X server with the window shown (Xvfb is started
# when no display is set). Measured at 10 and at 10,000 respondents (eleven
# years each), side by side: opening and moving through the seven report
# views of one report, one finished cell edit of Table 1, choosing a
# respondent, opening the respondent list and saving a new respondent; one
# whole export against its floor; start-up to the main window painted (empty
# register and 10,000 respondents) against the same first screen made of
# plain Qt widgets alone, and beside it, for information, a bare Qt window
# and start-up until the window takes input; and the printed
# report of about 20 and 200 pages against its title page. Prints the
# figures and their ratios, each with its target, at the end.
# The benchmark databases are made on the first run (about 700 MB, some
# seconds) and kept in build/x64/bench, so later runs are quick; nothing of
# the test suite uses them.
# Each benchmark runs in five repetitions, interleaved at random so that
# both sides of a ratio see the same machine load; the ratios use medians.
# Extra arguments go to the benchmark (e.g. --benchmark_filter=StartUp).
# TAVREL_BENCH_NO_DEPS=1 skips the package check (no root needed); JOBS sets
# the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${TAVREL_BENCH_NO_DEPS:-}" ]; then
  bash scripts/install-deps.sh
fi
cmake --preset x64 >/dev/null
cmake --build --preset x64 -j"${JOBS:-$(nproc)}" --target tavrel_bench
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
run=(build/x64/bin/tavrel_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
  --benchmark_report_aggregates_only=true "$@")
export QT_QPA_PLATFORM=xcb
if [ -n "${DISPLAY:-}" ]; then
  exec "${run[@]}"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
