#!/usr/bin/env bash
# Peak memory of a batch whatever its lines: a small batch as the baseline, a
# sparse file with one line of LONG bytes between two puzzles (default 1.5 GB),
# the same under a 1 GB address-space limit, the widest line within the limit
# (a word of 262,140 distinct characters, which the preparation must look
# through), and /dev/zero, endless and without a line break, watched for
# SECONDS (default 3).
#   bench/batch_memory.sh [SOLVER] [LONG] [SECONDS]
set -euo pipefail
solver=$(realpath "${1:-build/app/cryptarithm-solve}")
long=${2:-1500000000}
seconds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

printf 'a x a a\nab - ab ab\n' >small.txt
printf 'a x a a\n' >long.txt
truncate -s "$long" long.txt
printf '\nab - ab ab\n' >>long.txt
perl -CO -e 'no warnings; print "a x a a\n", (map { chr(0x20000 + $_) } 0 .. 262139), " + b c\nab - ab ab\n"' >wide.txt

# Prints: peak KiB, exit status, lines on stdout, the first line on stderr.
measure() {
    local status=0
    /usr/bin/time -q -f %M -o "$work/peak" "$@" >"$work/out" 2>"$work/err" || status=$?
    printf '%8s KiB  exit %-3s %5s lines out  %s\n' "$(cat "$work/peak")" "$status" \
        "$(wc -l <"$work/out")" "$(head -1 "$work/err")"
}

printf '%-28s' "small batch:"; measure "$solver" --batch small.txt
printf '%-28s' "long line ($long B):"; measure "$solver" --batch long.txt
printf '%-28s' "long line, ulimit -v 1 GB:"; measure bash -c 'ulimit -v 1000000; exec "$@"' _ "$solver" --batch long.txt
printf '%-28s' "widest line (1 MiB):"; measure "$solver" --batch wide.txt

"$solver" --batch /dev/zero >/dev/null 2>"$work/err" &
pid=$!
sleep "$seconds"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
read_bytes=$(awk '/rchar/ {print $2}' "/proc/$pid/io")
kill "$pid"
wait "$pid" 2>/dev/null || true
printf '%-28s%8s KiB  after %s s and %s MB read  %s\n' "/dev/zero:" "$peak" "$seconds" \
    "$((read_bytes / 1000000))" "$(head -1 "$work/err")"
