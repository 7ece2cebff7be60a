#!/usr/bin/env bash
# CPU time of the real window program over one whole nine-letter run, under
# Xvfb, driven with xdotool: abcde + fghi = abcdefghi, upward, no solution
# (3,265,920 candidates, about 330 ms). Builds A and B alternate, one fresh
# process per repetition; prints per-build medians (min-max) of the CPU time
# of all the process's threads from the click on Start to the run's end, the
# same plus the 300 ms after it, and the wall time to the end, and B/A.
#
#   bench/window_cpu_xvfb.sh APP_A [APP_B] [REPS]     (B defaults to A, REPS to 9)
#
# The end is seen on the screen: a small Xlib poller compares the «СТОП»
# button's pixels with their picture before the click (disabled) and waits
# for them to change (the run enabled it) and then to come back (the run
# ended). It reads the server's framebuffer with XGetImage, so the program
# draws nothing for it. Afterwards the transcript is copied out to check that
# it ends in the no-solution line «пусто...».
set -euo pipefail
. "$(dirname "$0")/window_driver.sh"

if [ $# -lt 1 ]; then
    echo "usage: $0 APP_A [APP_B] [REPS]" >&2
    exit 64
fi
if [ -z "${CRYPTARITHM_UNDER_XVFB:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" env CRYPTARITHM_UNDER_XVFB=1 "$0" "$@"
fi
app_a=$(realpath "$1")
app_b=$(realpath "${2:-$1}")
reps=${3:-9}

work=$(mktemp -d)
XDG_RUNTIME_DIR=$work
export XDG_RUNTIME_DIR
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT
# Copies, so that a rebuild during the measurement neither breaks it nor mixes
# two builds into one column.
cp "$app_a" "$work/app-a"
cp "$app_b" "$work/app-b"

# The poller: XGetImage of one rectangle every 2 ms; prints the realtime ns
# when the pixels came back to the first picture after having changed.
cat > "$work/waitback.c" <<'EOF'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int same(XImage* a, XImage* b) {
    return a->height == b->height && a->bytes_per_line == b->bytes_per_line &&
           memcmp(a->data, b->data, (size_t)a->bytes_per_line * a->height) == 0;
}

int main(int argc, char** argv) {
    if (argc != 7) return 64;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    Window w = strtoul(argv[1], NULL, 0);
    int x = atoi(argv[2]), y = atoi(argv[3]);
    unsigned width = atoi(argv[4]), height = atoi(argv[5]);
    long long deadline = now_ns(CLOCK_MONOTONIC) + atoll(argv[6]) * 1000000LL;
    XImage* idle = XGetImage(d, w, x, y, width, height, AllPlanes, ZPixmap);
    if (!idle) return 2;
    printf("ready\n");
    fflush(stdout);
    int changed = 0;
    while (now_ns(CLOCK_MONOTONIC) < deadline) {
        XImage* now = XGetImage(d, w, x, y, width, height, AllPlanes, ZPixmap);
        if (!now) return 2;
        int back = same(now, idle);
        XDestroyImage(now);
        if (!changed && !back) changed = 1;
        if (changed && back) {
            printf("%lld\n", now_ns(CLOCK_REALTIME));
            return 0;
        }
        usleep(2000);
    }
    fprintf(stderr, changed ? "the button never came back\n" : "the button never changed\n");
    return 1;
}
EOF
cc -O2 -o "$work/waitback" "$work/waitback.c" -lX11

# Sum of the first schedstat field (ns on the CPU) over all the threads.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
minmax() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'; }

# One run in a fresh process; appends "cpu_ms cpu_tail_ms wall_ms" to $2.
measure() {
    local app=$1 out=$2 before after tail start end previous current
    open_window "$app"
    type_words abcde fghi abcdefghi
    xdotool mousemove --window "$wid" 32 116 click 1   # the "+" button
    # Rest the mouse on Start so its hover repaint is done before the first reading.
    xdotool mousemove --window "$wid" 248 158
    # Idle: under 1 ms of CPU in 200 ms (a blinking cursor costs less).
    previous=$(cpu_ns)
    for _ in $(seq 50); do
        sleep 0.2
        current=$(cpu_ns)
        [ $(( current - previous )) -lt 1000000 ] && break
        previous=$current
    done

    "$work/waitback" "$wid" 208 190 81 33 20000 > "$work/end" &
    local poller=$!
    until grep -q ready "$work/end" 2>/dev/null; do sleep 0.01; done
    before=$(cpu_ns)
    start=$(date +%s%N)
    xdotool click 1
    wait "$poller" || { echo "FAIL: no end of the run seen ($app)" >&2; exit 1; }
    after=$(cpu_ns)
    end=$(tail -n1 "$work/end")
    sleep 0.3
    tail=$(cpu_ns)

    # Outside the measurement: the transcript must end in the no-solution line.
    xdotool mousemove --window "$wid" 380 200 click 1
    sleep 0.1
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    xclip -o -selection clipboard 2>/dev/null | tail -n3 > "$work/last" || true
    [ "$(tail -n1 "$work/last" | tr -d ' ')" = "пусто..." ] || { echo "FAIL: the transcript of $app does not end in «пусто...»:" >&2; cat "$work/last" >&2; exit 1; }

    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    awk -v c=$(( after - before )) -v t=$(( tail - before )) -v w=$(( end - start )) \
        'BEGIN { printf "%.1f %.1f %.1f\n", c / 1e6, t / 1e6, w / 1e6 }' >> "$out"
}

: > "$work/a"
: > "$work/b"
for i in $(seq "$reps"); do
    measure "$work/app-a" "$work/a"
    measure "$work/app-b" "$work/b"
    echo "rep $i  A: $(tail -n1 "$work/a")  B: $(tail -n1 "$work/b")  (cpu_ms cpu+300ms_ms wall_ms)"
done

echo "A = $app_a (md5 $(md5sum < "$work/app-a" | cut -c1-12))"
echo "B = $app_b (md5 $(md5sum < "$work/app-b" | cut -c1-12))"
echo "$reps runs each, alternating; median (min-max), ms; B/A of the medians, then the median of B/A within each pair"
for col in 1:"CPU, click to end" 2:"CPU, click to end + 300 ms" 3:"wall, click to end seen"; do
    n=${col%%:*}
    name=${col#*:}
    ma=$(cut -d' ' -f"$n" "$work/a" | median)
    mb=$(cut -d' ' -f"$n" "$work/b" | median)
    # A pair ran back to back, so its ratio shares most of the machine's mood.
    paired=$(paste -d' ' <(cut -d' ' -f"$n" "$work/a") <(cut -d' ' -f"$n" "$work/b") |
        awk '{ printf "%.4f\n", $2 / $1 }' | median)
    printf '%-28s A %7s (%s)   B %7s (%s)   B/A %s, paired %s (%s)\n' "$name" "$ma" "$(cut -d' ' -f"$n" "$work/a" | minmax)" \
        "$mb" "$(cut -d' ' -f"$n" "$work/b" | minmax)" "$(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.3f", b / a }')" \
        "$(awk -v r="$paired" 'BEGIN { printf "%.3f", r }')" \
        "$(paste -d' ' <(cut -d' ' -f"$n" "$work/a") <(cut -d' ' -f"$n" "$work/b") | awk '{ printf "%.3f\n", $2 / $1 }' | minmax)"
done
