#!/usr/bin/env bash
# At QT_SCALE_FACTOR=2 on an 800 x 600 screen the window lies wholly on the
# screen, at a scale lowered to fit.
#   tests/small_screen_test.sh PROGRAM
set -euo pipefail
app=$1
if [ -z "${CRYPTARITHM_UNDER_XVFB:-}" ]; then
    # xvfb-run -a can lose the race for a display number to another X server
    # started at the same moment on the machine: then it tries again.
    for _ in 1 2 3; do
        status=0
        xvfb-run -a -s "-screen 0 800x600x24" env CRYPTARITHM_UNDER_XVFB=1 "$0" "$@" || status=$?
        [ "$status" -eq 2 ] || exit "$status"
        echo "no display to show the window on; trying again" >&2
    done
    exit 1
fi
work=$(mktemp -d)
XDG_RUNTIME_DIR=$work
export XDG_RUNTIME_DIR
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

QT_SCALE_FACTOR=2 "$app" &
pid=$!
wid=""
for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --name "Решение вычислительной головоломки" 2>/dev/null | head -n1) && [ -n "$wid" ] && break
    [ -e "/proc/$pid" ] || break
    sleep 0.05
done
[ -n "$wid" ] || { echo "no window" >&2; exit 2; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window: ${WIDTH}x${HEIGHT} at $X,$Y on 800x600"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 800 ] && [ $((Y + HEIGHT)) -le 600 ] ||
    { echo "FAIL: the window runs off the screen" >&2; exit 1; }
# Larger than at scale 1, so the factor was lowered, not dropped.
[ "$WIDTH" -gt 600 ] || { echo "FAIL: the window is no larger than at scale 1" >&2; exit 1; }
