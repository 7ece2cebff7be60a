#!/usr/bin/env bash
# The general window as a user meets it, in a real X window: typed the
# 199-term puzzle and started with Enter, it shows the console's one solution;
# Ctrl+G on the first window opens it, and so does the desktop entry's action.
#   general_real_window_test.sh PROGRAM CONSOLE EXERCISM-CASES
set -euo pipefail

app=$(realpath "$1")
console=$2
# The sum of 199 terms, the longest of the Exercism cases.
puzzle=$(grep -m1 HISTORIES "$3" | cut -f2)
export LC_ALL=C.UTF-8
if [ -z "${CRYPTARITHM_UNDER_XVFB:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" env CRYPTARITHM_UNDER_XVFB=1 "$0" "$@"
fi

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
pids=()
trap 'rm -rf "$XDG_RUNTIME_DIR"; for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls a condition for up to twenty seconds.
wait_for() {
    for _ in $(seq 400); do
        if eval "$1"; then return 0; fi
        sleep 0.05
    done
    fail "timed out waiting for: $1"
}

general_window() { xdotool search --onlyvisible --name "^Общая задача$" 2>/dev/null | head -n1; }

# The table's rows through the clipboard: a click into it, Ctrl+A, Ctrl+C.
copy_rows() {
    xdotool mousemove --window "$1" 300 300 click 1 key ctrl+a ctrl+c
    xclip -o -selection clipboard 2>/dev/null || true
}

# Typed in and started with Enter: the 199-term puzzle's one solution, the console's.
"$app" --general &
pids+=($!)
wait_for 'wid=$(general_window); [ -n "$wid" ]'
xdotool windowfocus --sync "$wid"
xdotool type --delay 1 "$puzzle"
xdotool key Return
expected=$("$console" -- "$puzzle" | head -n1)
wait_for '[ "$(copy_rows "$wid")" = "$expected" ]'
echo "the 199-term puzzle: ${expected:0:60}..."
xdotool windowclose "$wid" 2>/dev/null || xdotool key --window "$wid" alt+F4
wait_for '[ -z "$(general_window)" ]'

# A puzzle on the command line lands in the line, where the caret is; after
# "--" it may start with '-'.
#   arguments | the line
cases=(
    "--general|A + B = C|A + B = C"
    "--general|--|-A + B = C|-A + B = C"
    "-g|--|A - B = C|A - B = C"
)
for case in "${cases[@]}"; do
    IFS='|' read -r -a parts <<<"$case"
    expected=${parts[-1]}
    unset 'parts[-1]'
    "$app" "${parts[@]}" &
    pids+=($!)
    wait_for 'wid=$(general_window); [ -n "$wid" ]'
    xdotool windowfocus --sync "$wid"
    wait_for '[ "$(xdotool key --window "$wid" ctrl+a ctrl+c; xclip -o -selection clipboard 2>/dev/null || true)" = "$expected" ]'
    echo "${parts[*]}: the line holds $expected"
    kill "${pids[-1]}"
    wait_for '[ -z "$(general_window)" ]'
done

# Ctrl+G on the first window opens the general one beside it.
"$app" &
pids+=($!)
wait_for 'form=$(xdotool search --onlyvisible --name "Решение вычислительной головоломки" 2>/dev/null | head -n1); [ -n "$form" ]'
xdotool windowfocus --sync "$form"
xdotool key ctrl+g
wait_for 'wid=$(general_window); [ -n "$wid" ]'
echo "Ctrl+G opened the general window"
kill "${pids[-1]}"

# The desktop entry's action, its Exec line run with this build's program.
entry=$(dirname "$0")/../app/resources/org.cryptarithm.Cryptarithm.desktop
grep -q '^Actions=.*general;' "$entry" || fail "no general action in $entry"
exec_line=$(sed -n '/^\[Desktop Action general\]/,/^\[/s/^Exec=//p' "$entry")
[ "${exec_line%% *}" = cryptarithm ] || fail "the action runs $exec_line"
wait_for '[ -z "$(general_window)" ]'
"$app" ${exec_line#cryptarithm} &
pids+=($!)
wait_for 'wid=$(general_window); [ -n "$wid" ]'
echo "the desktop action ($exec_line) opened the general window"
