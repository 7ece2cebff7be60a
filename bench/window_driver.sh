# Shared by the benchmarks that drive the real window under Xvfb; sourced.

# Starts the window program APP in the background and waits for its window:
# sets pid and wid, and gives the window the focus.
open_window() {
    "$1" &
    pid=$!
    wid=""
    for _ in $(seq 200); do
        wid=$(xdotool search --onlyvisible --name "Решение вычислительной головоломки" 2>/dev/null | head -n1) && [ -n "$wid" ] && break
        sleep 0.05
    done
    [ -n "$wid" ] || { echo "FAIL: no window from $1" >&2; exit 1; }
    xdotool windowfocus --sync "$wid"
}

# Types the three words into the window's fields, replacing what they held.
type_words() {
    local y word
    for y in 158 206 254; do
        word=$1
        shift
        xdotool mousemove --window "$wid" 100 "$y" click 1 key ctrl+a type "$word"
    done
}
