#!/usr/bin/env bash
# The console solver's start-up with the system's shared libstdc++ and
# utf8proc and with both linked in (-DCRYPTARITHM_STATIC_RUNTIME=ON), each
# timed by console_bench pair by pair against the empty program, in one run.
#   bench/static_runtime_bench.sh [BUILD [PAIRS]]
# BUILD is a configured build with the benchmarks (default build); the two
# solvers are built beside it in BUILD/runtime-shared and BUILD/runtime-static.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pairs=${2:-400}
bench=$build/bench/console_bench
[ -x "$bench" ] || { echo "no $bench: build with -DCRYPTARITHM_TESTS=ON first" >&2; exit 64; }

for kind in shared static; do
    static=OFF
    [ "$kind" = static ] && static=ON
    cmake -S . -B "$build/runtime-$kind" -DCMAKE_BUILD_TYPE=Release -DCRYPTARITHM_TESTS=OFF \
        -DCRYPTARITHM_STATIC_RUNTIME=$static >/dev/null
    cmake --build "$build/runtime-$kind" -j8 --target cryptarithm-solve >/dev/null
done

for kind in shared static; do
    solver=$build/runtime-$kind/app/cryptarithm-solve
    echo "--- $kind runtime: $(ldd "$solver" | awk '/=>/ {print $1}' | tr '\n' ' ')"
    strip -o "$solver.stripped" "$solver"
    echo "    stripped size $(stat -c %s "$solver.stripped") bytes"
    "$bench" "$pairs" "$solver" | sed -n '1,4p'
done
