#!/usr/bin/env bash
# Whole-process figures of puzzle generation on the shared word lists: the
# counts for each n (the published ones are Greek 4 38 128 207 184 30 2 0 and
# colours 66 315 357 163 46), the wall time as the median of RUNS runs
# (default 5) on one thread and on every processor, and the peak memory, which
# stays flat as a run goes on.
#   bench/generate_bench.sh [BUILD_DIR] [WORDS_DIR]
set -euo pipefail
build=${1:-build}
words=${2:-../shared/corpus/cryptator/words}
runs=${RUNS:-5}
solve="$build/app/cryptarithm-solve"

# Milliseconds of one whole run.
elapsed() {
    local begin end
    begin=$(date +%s%N)
    "$solve" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - begin) / 1000000))
}

median() {
    local times=()
    for ((i = 0; i < runs; i++)); do times+=("$(elapsed "$@")"); done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# Peak resident memory in kB.
peak() { /usr/bin/time -f '%M' "$solve" "$@" 2>&1 >/dev/null | tail -1 || true; }

row() {
    local name=$1
    shift
    local counts
    counts=$("$solve" --generate --count --jobs 1 "$@" 2>/dev/null | sed 's/^n=[0-9]*: //' | tr '\n' ' ' || true)
    printf '%-8s counts: %s\n' "$name" "$counts"
    printf '%-8s one thread: %s ms, all %s processors: %s ms, peak memory %s kB\n' "$name" \
        "$(median --generate --count --jobs 1 "$@")" "$(nproc)" "$(median --generate --count "$@")" \
        "$(peak --generate --count --jobs 1 "$@")"
}

row greek --max 9 "$words/alpha.txt"
row colours --max 6 "$words/colors.txt"
# Doubly-true sums, n = 2..4, of the names of 1..100.
for language in en fr es de it ru; do
    row "$language" --doubly-true "$language" --range 1 100 --max 4
done
# Long multiplications: one run each, on every processor (the colours' take a minute or more).
for list in alpha colors; do
    begin=$(date +%s%N)
    found=$("$solve" --generate=lmul "$words/$list.txt" 2>/dev/null | wc -l || true)
    end=$(date +%s%N)
    printf '%-8s long multiplications: %s found in %s ms on %s processors\n' "$list" "$found" \
        $(((end - begin) / 1000000)) "$(nproc)"
done
# Memory stays flat while a long run goes on: 323,000 French words, stopped by
# SIGINT after 5 and after 15 seconds (what was found is written either way).
for seconds in 5 15; do
    printf '%-8s peak memory after %2s s: %s kB (list of %s words)\n' french "$seconds" \
        "$(/usr/bin/time -f '%M' timeout --foreground -s INT "$seconds" "$solve" --generate --max 2 "$words/french-words.txt" 2>&1 >/dev/null | tail -1 || true)" \
        "$(wc -l <"$words/french-words.txt")"
done
