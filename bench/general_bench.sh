#!/usr/bin/env bash
# Whole-process figures of the general engine on the shared puzzle collections,
# side by side with the column-wise C solver (built here into a temporary
# directory, never into the project):
#   bench/general_bench.sh [BUILD_DIR] [CORPUS_DIR] [PEER_DIR]
# Each figure is the median of RUNS runs (default 5), ours and the peer's in turn.
set -euo pipefail
build=${1:-build}
corpus=${2:-../shared/corpus}
peer=${3:-../shared/peers/column-wise-c}
runs=${RUNS:-5}
ours="$build/bench/general_lines"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gcc -O3 -o "$work/column-wise" "$peer/cryptarithms.c"

# The peer's input: upper-case A-Z words, single spaces around + and =.
cat "$corpus"/cryptator/*.db.txt | sed 's/ *$//' | grep -E '^[a-z +=]+$' |
    sed -E 's/ *\+ */ + /g; s/ *= */ = /' | tr a-z A-Z >"$work/latin.txt"
grep -o '"puzzle": *"[^"]*"' "$corpus/exercism/alphametics.json" | sed -E 's/.*: *"(.*)"/\1/; s/==/=/' >"$work/exercism.txt"
grep -o '"puzzle": *"THIS[^"]*"' "$corpus/exercism/alphametics.json" | sed -E 's/.*: *"(.*)"/\1/' >"$work/199-terms.txt"
cat "$corpus"/cryptator/multiplications/*.db.txt >"$work/multiplications.txt"

# Milliseconds of a whole process reading a file on standard input.
elapsed() {
    local input=$1
    shift
    local begin end
    begin=$(date +%s%N)
    "$@" <"$input" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - begin) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.2f", us / 1000 }'; }

# Ours against the peer on one list: both medians and their ratio.
versus() {
    local name=$1 list=$2 a=() b=()
    for _ in $(seq "$runs"); do
        a+=("$(elapsed "$list" "$ours")")
        b+=("$(elapsed "$list" "$work/column-wise" 10)")
    done
    local mine theirs
    mine=$(printf '%s\n' "${a[@]}" | median)
    theirs=$(printf '%s\n' "${b[@]}" | median)
    echo "$name ($(wc -l <"$list") puzzles): ours $(ms "$mine") ms, column-wise $(ms "$theirs") ms," \
        "ratio $(awk -v a="$mine" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')"
}

alone() {
    local list=$1 a=()
    for _ in $(seq "$runs"); do a+=("$(elapsed "$list" "$ours")"); done
    printf '%s\n' "${a[@]}" | median
}

versus "Latin additions of cryptator/*.db.txt" "$work/latin.txt"
versus "Exercism puzzles" "$work/exercism.txt"
floor=$(alone /dev/null)
above() { awk -v t="$1" -v f="$floor" 'BEGIN { printf "%.2f", (t - f) / 1000 }'; }
echo "empty list, the process floor: $(ms "$floor") ms"
t=$(alone "$work/199-terms.txt")
echo "the 199-term puzzle: $(ms "$t") ms, $(above "$t") ms above the floor"
slowest=0
while IFS= read -r line; do
    printf '%s\n' "$line" >"$work/one.txt"
    t=$(alone "$work/one.txt")
    [ "$t" -gt "$slowest" ] && slowest=$t
done <"$corpus/cryptator/external-contributions.db.txt"
echo "slowest external contribution: $(ms "$slowest") ms, $(above "$slowest") ms above the floor"
total=$(alone "$work/multiplications.txt")
count=$(grep -c . "$work/multiplications.txt")
echo "multiplications/ ($count puzzles): $(ms "$total") ms, $(awk -v t="$total" -v n="$count" 'BEGIN { printf "%.3f", t / n / 1000 }') ms a puzzle"
slowest=0
for file in "$corpus"/cryptator/crosswords/*.db.txt "$corpus"/cryptator/long-multiplications/*.db.txt; do
    while IFS= read -r line; do
        printf '%s\n' "$line" >"$work/one.txt"
        t=$(alone "$work/one.txt")
        [ "$t" -gt "$slowest" ] && slowest=$t
    done <"$file"
done
echo "slowest system of crosswords/ and long-multiplications/: $(ms "$slowest") ms, $(above "$slowest") ms above the floor"
# Sums whose column checks all wait for the last letter (bench/wide_sums.py):
# the time should stay near that of trying every assignment, 14.2 million each.
python3 "$(dirname "$0")/wide_sums.py" --count 20 >"$work/wide.txt"
a=()
for _ in $(seq "$runs"); do a+=("$(elapsed "$work/wide.txt" "$ours" 29)"); done
echo "five-letter base-29 sums of 1.5 KB (wide_sums.py --count 20): $(ms "$(printf '%s\n' "${a[@]}" | median)") ms"
