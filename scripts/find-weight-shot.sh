#!/usr/bin/env bash
# The Find Dimension for Weight dialog over the form, for the README: the
# first barrel group clicked, Ctrl+G, a target typed. Run it on an X server
# of its own:
#   bash tests/x11-session.sh -- bash scripts/find-weight-shot.sh PROGRAM docs/find-weight.png
set -eu
prog="$1"; out="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$prog" & pid=$!
for i in $(seq 50); do w=$(xdotool search --onlyvisible --name "^Barrel Weight Calculator" 2>/dev/null | head -n1) && [ -n "$w" ] && break; sleep 0.1; done
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$w")"
# The first barrel group's option.
xdotool mousemove --window "$w" $((WIDTH * 20 / 435)) $((HEIGHT * 177 / 253)) click 1
sleep 0.3
xdotool windowactivate --sync "$w" 2>/dev/null || true
xdotool key --window "$w" ctrl+g
for i in $(seq 50); do d=$(xdotool search --onlyvisible --name "^Find Dimension for Weight" 2>/dev/null | head -n1) && [ -n "$d" ] && break; sleep 0.1; done
sleep 0.3
xdotool type --delay 50 "6.36"
# The dialog repaints after its figures change.
sleep 2
xwd -silent -id "$d" | xwdtopnm > "$work"/d.pnm 2>/dev/null
xwd -silent -id "$w" | xwdtopnm > "$work"/w.pnm 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$w")"; wx=$X; wy=$Y
eval "$(xdotool getwindowgeometry --shell "$d")"; dx=$X; dy=$Y
pnmmargin -black 1 "$work"/d.pnm > "$work"/db.pnm
pnmpaste "$work"/db.pnm $((dx - wx - 1)) $((dy - wy - 1)) "$work"/w.pnm | pnmtopng > "$out"
kill "$pid"
wait "$pid" || true
