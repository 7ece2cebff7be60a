#!/usr/bin/env bash
# --help and --version of the window program answer on standard output with
# status 0 and nothing on standard error, with no display to connect to;
# without them, the program says in one line that there is no display.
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

# With no display named the window program says so in one line and exits 1,
# where Qt alone would abort.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$app" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "no display: exit status $status: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^cryptarithm: no display.*xvfb-run' "$work/err" ||
    fail "no display: $(cat "$work/err")"
echo "no display: $(cat "$work/err")"
