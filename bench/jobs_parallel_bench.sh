#!/usr/bin/env bash
# --jobs against GNU parallel on a large general batch, as whole processes,
# run in turn so that both meet the same load:
#   bench/jobs_parallel_bench.sh SOLVER [OTHER_SOLVER]
# The batch is COPIES (default 320) copies of tests/data/general/cryptator-sample.txt
# (102,080 puzzles). Each round runs SOLVER -g --batch --jobs THREADS, then GNU
# parallel -jTHREADS --pipe -N 2000 --keep-order over SOLVER -g --batch --jobs 1,
# and OTHER_SOLVER's --jobs too when given (an earlier build, say). Prints each
# round's seconds and peak memory (KiB), then the medians and the ratio to parallel.
# THREADS defaults to the processors, ROUNDS to 5.
set -euo pipefail
solver=$1
other=${2:-}
here=$(cd "$(dirname "$0")/.." && pwd)
copies=${COPIES:-320}
rounds=${ROUNDS:-5}
threads=${THREADS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for _ in $(seq "$copies"); do cat "$here/tests/data/general/cryptator-sample.txt"; done >"$work/batch.txt"
echo "$(grep -vc '^#' "$work/batch.txt") puzzles, $threads threads, $rounds rounds"

# The answers keep the order of the lines: --jobs gives what one thread gives.
"$solver" -g --batch --jobs 1 <"$work/batch.txt" >"$work/one.txt"
"$solver" -g --batch --jobs "$threads" <"$work/batch.txt" | cmp -s - "$work/one.txt" ||
    { echo "--jobs $threads differs from --jobs 1" >&2; exit 1; }

# Seconds and peak KiB of a command reading the batch.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" <"$work/batch.txt" >/dev/null
    cat "$work/time"
}
: >"$work/jobs"; : >"$work/parallel"; : >"$work/other"
for round in $(seq "$rounds"); do
    j=$(measure "$solver" -g --batch --jobs "$threads")
    p=$(measure parallel --will-cite -j"$threads" --pipe -N 2000 --keep-order "$solver" -g --batch --jobs 1)
    line="round $round: --jobs $j   parallel $p"
    echo "$j" >>"$work/jobs"; echo "$p" >>"$work/parallel"
    if [ -n "$other" ]; then
        o=$(measure "$other" -g --batch --jobs "$threads")
        echo "$o" >>"$work/other"
        line="$line   other --jobs $o"
    fi
    echo "$line"
done
median() { sort -n -k1,1 "$1" | awk '{a[NR]=$1; m[NR]=$2} END {i=int((NR+1)/2); print a[i], m[i]}'; }
read -r js jm < <(median "$work/jobs")
read -r ps pm < <(median "$work/parallel")
echo "median: --jobs $js s ($jm KiB peak), parallel $ps s ($pm KiB peak, its largest process)"
awk -v a="$js" -v b="$ps" 'BEGIN {printf "--jobs / parallel: %.2f\n", a / b}'
if [ -n "$other" ]; then
    read -r os om < <(median "$work/other")
    echo "median: other --jobs $os s ($om KiB peak)"
    awk -v a="$os" -v b="$ps" 'BEGIN {printf "other --jobs / parallel: %.2f\n", a / b}'
fi
