#!/usr/bin/env bash
# ./start.sh run by a user who is not root, on a machine without sudo and
# without the packages: it names every package and the command to install
# them, stops with exit status 1, and the README lists the same packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
# Only the commands the set-up needs, sudo not among them; id says an
# ordinary user, dpkg-query that nothing is installed.
for tool in bash dirname grep; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
printf '#!/bin/sh\necho 1000\n' >"$bin/id"
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
chmod +x "$bin/id" "$bin/dpkg-query"

status=0
out=$(PATH=$bin "$root/start.sh" 2>&1) || status=$?
echo "$out"
[ "$status" -eq 1 ] || fail "start.sh exits with $status, not 1"
grep -q 'sudo: command not found' <<<"$out" && fail "start.sh tried sudo"
grep -q "^    su -c 'apt-get update && apt-get install --no-install-recommends " <<<"$out" \
    || fail "start.sh does not say how to install the packages"

missing=$(sed -n 's/^These Debian packages are missing: //p' <<<"$out")
[ -n "$missing" ] || fail "start.sh does not name the missing packages"
# The README's list for start.sh is the indented block after the sentence
# that introduces it.
readme=$(awk '/installs only what building and running the program needs:/ { block = 1; next }
              block && /^    / { print; listed = 1; next }
              block && listed { exit }' "$root/README.md" | xargs)
[ "$readme" = "$missing" ] || fail "the README lists '$readme', start.sh installs '$missing'"
echo "start.sh stops with status 1 and names the README's packages: $missing"
