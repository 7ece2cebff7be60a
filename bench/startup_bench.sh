#!/usr/bin/env bash
# Time from process start to the first shown window, under Xvfb.
set -euo pipefail
app=${1:-build/app/cryptarithm}
if [ -z "${CRYPTARITHM_UNDER_XVFB:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" env CRYPTARITHM_UNDER_XVFB=1 "$0" "$app"
fi
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
times=()
for _ in $(seq 10); do
    begin=$(date +%s%N)
    "$app" &
    pid=$!
    until xdotool search --onlyvisible --name "Решение вычислительной головоломки" >/dev/null 2>&1; do :; done
    times+=($(( ($(date +%s%N) - begin) / 1000000 )))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "process start to first shown window (ms), 10 runs: $(echo $sorted)"
echo "median: $(echo "$sorted" | sed -n 5p) ms"
