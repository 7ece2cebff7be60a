#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh start
# Only the programs: the tests and their tool chain come with ./test.sh.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCRYPTARITHM_TESTS=OFF
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. To run the window on a virtual one (Debian package xvfb):" >&2
    echo "    xvfb-run -a build/app/cryptarithm" >&2
    echo "or solve from the console:" >&2
    echo "    build/app/cryptarithm-solve удар + удар драка" >&2
    exit 1
fi
exec build/app/cryptarithm
