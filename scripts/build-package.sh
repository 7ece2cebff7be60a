#!/usr/bin/env bash
# Builds the Debian source package and both binary packages from a copy of
# the source tree, since dpkg-buildpackage writes its results into the parent
# of the tree it builds:
#   build-package.sh OUTDIR
# The copy holds the tracked files and the new ones git does not ignore; the
# .dsc and its tarball, the .deb, .changes and .buildinfo files land in
# OUTDIR.  DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES pass through (nocheck
# leaves the tests out).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 64; }
command -v git >/dev/null || { echo "$0: git lists the files to build from; install the Debian package git" >&2; exit 1; }
mkdir -p "$1"
out=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/cryptarithm"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [ -e "$f" ] && printf '%s\0' "$f"
done | xargs -0 cp --parents -t "$work/cryptarithm"

(cd "$work/cryptarithm" && dpkg-buildpackage -us -uc) >"$work/build.log" 2>&1 || {
    tail -n 60 "$work/build.log" >&2
    echo "dpkg-buildpackage failed" >&2
    exit 1
}
grep -E '^(100% tests passed|[0-9]+% tests passed)' "$work/build.log" || true
mv "$work"/*.dsc "$work"/*.tar.* "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out/"
ls -l "$out"
