#!/usr/bin/env bash
# --help and --version of the window program answer on standard output with
# status 0 and nothing on standard error, with no display to connect to;
# without them, the program says in one line that there is no display. The
# help and that line speak the user's language.
#   window_options_test.sh PROGRAM VERSION
set -euo pipefail
app=$1
version=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the program with no display, in LANGUAGE $1 (LANGUAGE picks the
# messages under any locale but C; C.UTF-8 is on every Debian system).
run() {
    local language=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 LANGUAGE="$language" "$app" "$@"
}

# language | option | the first line it prints
cases=(
    "en|--help|usage: cryptarithm [-h | -V]"
    "en|-h|usage: cryptarithm [-h | -V]"
    "ru|--help|вызов: cryptarithm [-h | -V]"
    "en|--version|cryptarithm $version"
    "ru|-V|cryptarithm $version"
)
for case in "${cases[@]}"; do
    language=${case%%|*}
    rest=${case#*|}
    option=${rest%%|*}
    first=${rest#*|}
    status=0
    run "$language" "$option" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "$option: exit status $status: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "$option wrote on standard error: $(cat "$work/err")"
    [ "$(head -n1 "$work/out")" = "$first" ] || fail "$option printed: $(head -n1 "$work/out")"
    echo "$option: $first"
done

# With no display named the window program says so in one line and exits 1,
# where Qt alone would abort.
for case in "en|^cryptarithm: no display.*xvfb-run" "ru|^cryptarithm: нет дисплея.*xvfb-run"; do
    language=${case%%|*}
    status=0
    run "$language" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "no display: exit status $status: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "${case#*|}" "$work/err" ||
        fail "no display ($language): $(cat "$work/err")"
    echo "no display: $(cat "$work/err")"
done
