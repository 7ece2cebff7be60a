#!/usr/bin/env bash
# Drives the built program in a real X window, as a user would: start the
# default puzzle with Enter, read the transcript through the clipboard, check
# the window colour on a screenshot, and end the program with Esc on Start.
set -euo pipefail

app=$1
# The window's title and the transcript are matched as UTF-8 whatever the
# caller's locale, and the program gets a locale that can encode them.
export LC_ALL=C.UTF-8
if [ -z "${CRYPTARITHM_UNDER_XVFB:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" env CRYPTARITHM_UNDER_XVFB=1 "$0" "$@"
fi

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls a condition for up to ten seconds.
wait_for() {
    for _ in $(seq 200); do
        if eval "$1"; then return 0; fi
        sleep 0.05
    done
    fail "timed out waiting for: $1"
}

"$app" &
pid=$!
wait_for 'wid=$(xdotool search --onlyvisible --name "Решение вычислительной головоломки" 2>/dev/null | head -n1); [ -n "$wid" ]'
xdotool windowfocus --sync "$wid"

# On a screen where it fits, the window keeps its designed place.
position=$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$position" = "320,240" ] || fail "the window is at $position, not at 320,240"

# The window's X11 class is the one its desktop entry names, so docks pair them.
entry=$(dirname "$0")/../app/resources/org.cryptarithm.Cryptarithm.desktop
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
wm_class=$(xprop -id "$wid" WM_CLASS)
[ "$wm_class" = "WM_CLASS(STRING) = \"cryptarithm\", \"$class\"" ] || fail "$wm_class, the desktop entry says $class"
echo "window class $class, as the desktop entry says"

# The window offers its icon at 32 x 32 pixels, the 16-colour image, and at the
# theme's larger sizes. _NET_WM_ICON holds width, height and the ARGB pixels of each.
# xprop shows at most 500000 bytes of a property unless told otherwise, and
# counts 8 of them to a value on 64-bit machines: that cuts off the 256 x 256
# image, so the length is given and an image cut short fails.
icons=$(xprop -len 67108864 -id "$wid" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n' | awk '
    left == 0 { if (width) { printf "%dx%d:%d ", width, width, colours; delete seen }
                width = $1; getline; left = width * $1; colours = 0; next }
    { if (!($1 in seen)) { seen[$1]; colours++ } left-- }
    END { if (left) printf "cut-short"; else if (width) printf "%dx%d:%d", width, width, colours }')
echo "icons (size:colours): $icons"
[[ "$icons" != *cut-short* ]] || fail "_NET_WM_ICON ends in an image cut short"
colours=$(sed 's/.*32x32:\([0-9]*\).*/\1/' <<<"$icons")
[ "$colours" -le 16 ] || fail "the 32 x 32 icon has $colours colours, not the 16-colour image"

# Enter, Enter, Enter: from the first field to the third, which starts the run.
xdotool key --delay 50 Return Return Return

expected=$(printf '%s\n' "   удар" "+ удар" "= драка" "++++++" " 8126" " 8126" " 16252" "++++++" \
    "всего решений:" "  1")
copy_transcript() {
    xdotool mousemove --window "$wid" 380 200 click 1
    xdotool key ctrl+a ctrl+c
    xclip -o -selection clipboard 2>/dev/null || true
}
wait_for '[ "$(copy_transcript)" = "$expected" ]'
echo "transcript matches"

# A line typed by the user at the end stays; Ctrl+Z, as often as one likes,
# takes back the typing and none of the run's lines.
xdotool mousemove --window "$wid" 380 200 click 1 key ctrl+End Return type "note 1"
typed=$(printf '%s\n%s' "$expected" "note 1")
wait_for '[ "$(copy_transcript)" = "$typed" ]'
xdotool key ctrl+End ctrl+z ctrl+z ctrl+z
wait_for '[ "$(copy_transcript)" = "$expected" ]'
echo "typing kept and undone alone"

# Selecting with the keyboard sets the primary selection, as a mouse selection does.
xdotool mousemove --window "$wid" 380 200 click 1 key ctrl+Home shift+End
wait_for '[ "$(xclip -o -selection primary 2>/dev/null)" = "   удар" ]'
xdotool key ctrl+a
wait_for '[ "$(xclip -o -selection primary 2>/dev/null)" = "$expected" ]'
echo "keyboard selection is the primary selection"

# A word dragged with the mouse moves, in one step of the undo history, and
# leaves the cursor after it with nothing selected: a key typed then goes in.
xdotool mousemove --window "$wid" 340 98 click --repeat 2 --delay 80 1
sleep 0.6
xdotool mousedown 1 mousemove --window "$wid" 346 96 sleep 0.1 mousemove --window "$wid" 360 90 sleep 0.1 \
    mousemove --window "$wid" 400 80 sleep 0.3 mouseup 1 type X
moved=$(printf '%s\n' "   ударударX" "+ " "= драка" "++++++" " 8126" " 8126" " 16252" "++++++" \
    "всего решений:" "  1")
wait_for '[ "$(copy_transcript)" = "$moved" ]'
xdotool key ctrl+z ctrl+z
wait_for '[ "$(copy_transcript)" = "$expected" ]'
echo "a dragged word moves, leaves the cursor after it, and comes back with one undo"

pixel=$(xwd -id "$wid" -silent | convert xwd:- -format '%[pixel:p{490,385}]' info:)
case "$pixel" in
    "srgb(166,202,240)" | "rgb(166,202,240)" | "#A6CAF0") echo "background is sky blue" ;;
    *) fail "background pixel is $pixel" ;;
esac

# Into the third field, Tab to Start, then Esc: the program ends with status 0.
xdotool mousemove --window "$wid" 100 254 click 1
xdotool key Tab Escape
wait_for '[ ! -e "/proc/$pid" ] || grep -q "^State:.*Z" "/proc/$pid/status"'
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status"
echo "exited with status 0"
