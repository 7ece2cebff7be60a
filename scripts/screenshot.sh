#!/usr/bin/env bash
# Takes the README's screenshot: the real program on a virtual X display, the
# default puzzle run to its end with Enter, Enter, Enter, then the window
# written to doc/screenshot.png.  Needs xvfb, xauth, xdotool, xclip, x11-apps
# and imagemagick (./test.sh installs them).
# With --general it takes the general window instead, a base-16 sum of
# 22,224 solutions run to its end, into doc/general.png.
#   scripts/screenshot.sh [--general] [PROGRAM [OUTPUT.png]]
set -euo pipefail
cd "$(dirname "$0")/.."
general=
if [ "${1:-}" = --general ]; then
    general=--general
    shift
fi
app=$(realpath "${1:-build/app/cryptarithm}")
default_out=doc/screenshot.png
[ -n "$general" ] && default_out=doc/general.png
out=$(realpath -m "${2:-$default_out}")
if [ -z "${CRYPTARITHM_UNDER_XVFB:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" env CRYPTARITHM_UNDER_XVFB=1 "$0" $general "$app" "$out"
fi

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT

wait_for() {
    for _ in $(seq 200); do
        if eval "$1"; then return 0; fi
        sleep 0.05
    done
    echo "timed out waiting for: $1" >&2
    exit 1
}

shoot() {
    mkdir -p "$(dirname "$out")"
    xwd -id "$wid" -silent | convert xwd:- -strip -define png:exclude-chunks=date,time "$out"
    echo "wrote $out ($(identify -format '%w x %h' "$out"))"
}

if [ -n "$general" ]; then
    "$app" --general "A + B + C + D = EF" &
    pid=$!
    wait_for 'wid=$(xdotool search --onlyvisible --name "^Общая задача$" 2>/dev/null | head -n1); [ -n "$wid" ]'
    xdotool windowfocus --sync "$wid"
    # Past the examples to the base, 16; leading zeros on; Enter starts.
    xdotool key --delay 50 Tab Tab ctrl+a
    xdotool type 16
    xdotool key --delay 50 Tab space Return
    last_row() {
        xdotool mousemove --window "$wid" 300 300 click 1 key ctrl+a ctrl+c
        xclip -o -selection clipboard 2>/dev/null | tail -n1
    }
    wait_for '[ "$(last_row)" = "A=f B=e C=d D=c E=3 F=6  f + e + d + c = 36" ]'
    # One row selected, near the top, as a user looking at it would have.
    xdotool mousemove --window "$wid" 300 190 click 1
    xdotool mousemove 1000 750
    sleep 0.5
    shoot
    exit 0
fi

"$app" &
pid=$!
wait_for 'wid=$(xdotool search --onlyvisible --name "Решение вычислительной головоломки" 2>/dev/null | head -n1); [ -n "$wid" ]'
xdotool windowfocus --sync "$wid"
xdotool key --delay 50 Return Return Return

# The run has ended when the transcript's last line is the solution count.
last_line() {
    xdotool mousemove --window "$wid" 380 200 click 1
    xdotool key ctrl+a ctrl+c
    xclip -o -selection clipboard 2>/dev/null | tail -n1
}
wait_for '[ "$(last_line)" = "  1" ]'
# Drop the selection and put the focus back into the third field, where
# Enter left it.
xdotool key ctrl+End
xdotool mousemove --window "$wid" 150 254 click 1
xdotool mousemove 1000 750
sleep 0.5

shoot
