#!/usr/bin/env bash
# --help and --version of the window program answer on standard output with
# status 0 and nothing on standard error, with no display to connect to.
#   window_options_test.sh PROGRAM VERSION
set -euo pipefail
app=$1
version=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# option | the first line it prints
cases=(
    "--help|usage: cryptarithm [-h | -V]"
    "-h|usage: cryptarithm [-h | -V]"
    "--version|cryptarithm $version"
    "-V|cryptarithm $version"
)
for case in "${cases[@]}"; do
    option=${case%%|*}
    first=${case#*|}
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$app" "$option" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "$option: exit status $status: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "$option wrote on standard error: $(cat "$work/err")"
    [ "$(head -n1 "$work/out")" = "$first" ] || fail "$option printed: $(head -n1 "$work/out")"
    echo "$option: $first"
done
