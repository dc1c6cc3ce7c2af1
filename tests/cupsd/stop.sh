#!/usr/bin/env bash
# Stops the print server start.sh started, by its pid, and removes its
# directory. Usage: stop.sh STATE_FILE.
set -uo pipefail
state=$1
[ -f "$state" ] || exit 0
dir=$(sed -n 's/^DIR=//p' "$state")
pid=$(sed -n 's/^PID=//p' "$state")
if [ -n "$pid" ]; then
  kill "$pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
fi
# Only the directory start.sh made.
case "$dir" in
  /tmp/bwc-cupsd.*) rm -rf "$dir" ;;
esac
rm -f "$state"
