#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
if [ -x build/app/cryptarithm ]; then
    exec build/app/cryptarithm "$@"
fi
echo "The window is not built yet; the engine tests run with ./test.sh."
