#!/usr/bin/env bash
# The heavy transcript in a real X window, driven as a user would with xdotool:
# a x bcdefgh = bcdefgh (161,280 solutions, 645,126 lines; with --twice
# a x bcdefghi = bcdefghi, twice as many). Prints the time from the click on
# Start to the last change on the screen (the last line shown), the time from
# Ctrl+A Ctrl+C to the whole text served to `xclip -o -selection clipboard`,
# a second read of the clipboard, and the peak memory of the process. Checks
# that the copied text is the console solver's transcript, byte for byte.
#
#   bench/transcript_xvfb_bench.sh build/app/cryptarithm [--twice]
set -euo pipefail
. "$(dirname "$0")/window_driver.sh"

app=$1
size=${2:-}
if [ -z "${CRYPTARITHM_UNDER_XVFB:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" env CRYPTARITHM_UNDER_XVFB=1 "$0" "$@"
fi
solver=${CRYPTARITHM_SOLVE:-$(dirname "$app")/cryptarithm-solve}
word=bcdefgh
[ "$size" = "--twice" ] && word=bcdefghi

work=$(mktemp -d)
XDG_RUNTIME_DIR=$work
export XDG_RUNTIME_DIR
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
memory() { grep -E "^$1:" "/proc/$pid/status" | awk '{ printf "%.0f MB", $2 / 1024 }'; }

"$solver" a x "$word" "$word" | head -c -1 > "$work/expected"
open_window "$app"
type_words a "$word" "$word"
xdotool mousemove --window "$wid" 112 116 click 1   # the "x" button
sleep 0.3

# Start; then the last change of the window's picture is when the last line showed.
shot() { xwd -id "$wid" -silent | md5sum; }
before=$(shot)
start=$(now_ms)
xdotool mousemove --window "$wid" 248 158 click 1
last_change=$start
previous=$before
while [ $(( $(now_ms) - last_change )) -lt 1500 ]; do
    current=$(shot)
    if [ "$current" != "$previous" ]; then
        last_change=$(now_ms)
        previous=$current
    fi
done
echo "Start to last line shown: $(( last_change - start )) ms (screen polled with xwd)"
echo "memory after the run: peak $(memory VmHWM), now $(memory VmRSS)"

# Select all and copy in the transcript, then read the clipboard as another program.
xdotool mousemove --window "$wid" 380 200 click 1
sleep 0.3
expected_size=$(stat -c %s "$work/expected")
copy_start=$(now_ms)
xdotool key ctrl+a ctrl+c
until xclip -o -selection clipboard > "$work/copied" 2>/dev/null && [ "$(stat -c %s "$work/copied")" -eq "$expected_size" ]; do
    [ $(( $(now_ms) - copy_start )) -lt 60000 ] || { echo "FAIL: clipboard never held the transcript" >&2; exit 1; }
done
echo "Ctrl+A Ctrl+C to the whole text read by xclip -o: $(( $(now_ms) - copy_start )) ms ($expected_size bytes)"
again=$(now_ms)
xclip -o -selection clipboard > "$work/copied"
echo "a second xclip -o: $(( $(now_ms) - again )) ms"
cmp -s "$work/copied" "$work/expected" || { echo "FAIL: the copy differs from the console transcript" >&2; exit 1; }
echo "the copy equals the console transcript, byte for byte"
echo "memory after the copy: peak $(memory VmHWM), now $(memory VmRSS)"
