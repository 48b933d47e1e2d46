#!/usr/bin/env bash
# The printer queue the printing tests print through: the print service CUPS
# with its PDF printer (cups-pdf) as the system's default printer.
#
#   bash scripts/pdf-printer.sh start STATEFILE
#       starts the print service (cupsd) when it is not running, adds the PDF
#       queue when there is none and makes it the default; STATEFILE then
#       holds the process id of a service this call started (empty when one
#       was running already).
#   bash scripts/pdf-printer.sh stop STATEFILE
#       stops the service that "start" started, and only that one.
#
# "start" fails with a message when no queue can be had (CUPS not installed,
# no rights to run it); the tests that print then skip.
set -euo pipefail

cmd=${1:-}
state=${2:-}
if [ -z "$cmd" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATEFILE" >&2
  exit 2
fi

running() { LC_ALL=C lpstat -r 2>/dev/null | grep -q '^scheduler is running'; }

# The first queue whose device is cups-pdf.
pdf_queue() {
  { LC_ALL=C lpstat -v 2>/dev/null || true; } | sed -n 's/^device for \([^:]*\): cups-pdf:.*/\1/p' | head -n 1
}

case "$cmd" in
  start)
    : >"$state"
    for tool in cupsd lpstat lpadmin cupsenable cupsaccept; do
      if ! command -v "$tool" >/dev/null 2>&1; then
        echo "pdf-printer: $tool is missing (packages cups, printer-driver-cups-pdf)" >&2
        exit 1
      fi
    done
    if ! running; then
      # In the foreground, as a child of ours, so that its process id is known.
      cupsd -f </dev/null >/dev/null 2>&1 &
      echo $! >"$state"
      for _ in $(seq 100); do
        running && break
        sleep 0.1
      done
      if ! running; then
        echo "pdf-printer: the print service (cupsd) did not start" >&2
        exit 1
      fi
    fi
    queue=$(pdf_queue)
    if [ -z "$queue" ]; then
      queue=PDF
      # As the cups-pdf package makes it when the service runs at install time.
      lpadmin -p "$queue" -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
        -o pdftops-renderer-default=pdftocairo -o printer-is-shared=no -o PageSize=A4 </dev/null
    fi
    cupsenable "$queue"
    cupsaccept "$queue"
    lpadmin -d "$queue"
    LC_ALL=C lpstat -d
    ;;
  stop)
    pid=$(cat "$state" 2>/dev/null || true)
    rm -f "$state"
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
      for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
    ;;
  *)
    echo "usage: $0 start|stop STATEFILE" >&2
    exit 2
    ;;
esac
