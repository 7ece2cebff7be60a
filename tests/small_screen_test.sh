#!/usr/bin/env bash
# At QT_SCALE_FACTOR=2 on an 800 x 600 screen the window lies wholly on the
# screen, at a scale lowered to fit, and still answers.
#   tests/small_screen_test.sh PROGRAM
set -euo pipefail
app=$1
if [ -z "${CRYPTARITHM_UNDER_XVFB:-}" ]; then
    exec xvfb-run -a -s "-screen 0 800x600x24" env CRYPTARITHM_UNDER_XVFB=1 "$0" "$@"
fi
work=$(mktemp -d)
XDG_RUNTIME_DIR=$work
export XDG_RUNTIME_DIR
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT

QT_SCALE_FACTOR=2 "$app" &
pid=$!
wid=""
for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --name "Решение вычислительной головоломки" 2>/dev/null | head -n1) && [ -n "$wid" ] && break
    sleep 0.05
done
[ -n "$wid" ] || { echo "FAIL: no window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window: ${WIDTH}x${HEIGHT} at $X,$Y on 800x600"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 800 ] && [ $((Y + HEIGHT)) -le 600 ] ||
    { echo "FAIL: the window runs off the screen" >&2; exit 1; }
# Larger than at scale 1, so the factor was lowered, not dropped.
[ "$WIDTH" -gt 600 ] || { echo "FAIL: the window is no larger than at scale 1" >&2; exit 1; }
