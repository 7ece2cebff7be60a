#!/usr/bin/env bash
# Runs a window test as a screen reader would meet it: on a D-Bus session of
# its own with the accessibility bus started, under Xvfb on the xcb platform,
# with Qt's accessibility on.
#
#   tests/with_screen_reader_bus.sh PROGRAM [ARGS...]
set -euo pipefail

if [ -z "${CRYPTARITHM_ON_SESSION_BUS:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
    status=0
    CRYPTARITHM_ON_SESSION_BUS=1 dbus-run-session -- "$0" "$@" || status=$?
    exit "$status"
fi

/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true' EXIT
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 xvfb-run -a -s "-screen 0 1024x768x24" "$@"
