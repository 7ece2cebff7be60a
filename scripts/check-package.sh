#!/usr/bin/env bash
# Checks a built Debian package: its contents, how its binaries are linked
# and hardened, lintian with every tag shown (no errors, warnings or hardening
# tags), that apt could install it here, and a dpkg -i / run / dpkg -r round
# trip in an empty dpkg root.  Usage: check-package.sh PACKAGE.deb [PACKAGE.changes]
set -euo pipefail
deb=$(realpath "$1")
changes=()
[ $# -ge 2 ] && changes=("$(realpath "$2")")
id=org.cryptarithm.Cryptarithm

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "--- $(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the shared libraries"
dpkg-deb -f "$deb" Depends | grep -q 'fonts-liberation2' || fail "Depends lacks fonts-liberation2"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
expect=(
    /usr/bin/cryptarithm /usr/bin/cryptarithm-solve
    /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/$id.svg
    /usr/share/man/man1/cryptarithm.1.gz /usr/share/man/man1/cryptarithm-solve.1.gz
    /usr/share/doc/cryptarithm/copyright /usr/share/doc/cryptarithm/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expect+=("/usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
for f in "${expect[@]}"; do
    grep -qx "$f" "$work/files" || fail "the package lacks $f"
done

dpkg-deb -x "$deb" "$work/tree"
for bin in cryptarithm cryptarithm-solve; do
    file "$work/tree/usr/bin/$bin" | grep -q ', stripped' || fail "$bin is not stripped"
done
echo "contents: ${#expect[@]} expected files present, binaries stripped"
for bin in cryptarithm cryptarithm-solve; do
    sections=$(readelf -S -W "$work/tree/usr/bin/$bin")
    ! grep -q '[.]comment' <<<"$sections" || fail "$bin keeps a .comment section"
    readelf -d "$work/tree/usr/bin/$bin" | grep -q 'Flags:.*NOW.*PIE' || fail "$bin is not a PIE bound now"
done
# A distribution's solver uses the system's libraries, not copies of its own.
needed=$(ldd "$work/tree/usr/bin/cryptarithm-solve")
echo "$needed"
grep -q 'libstdc++[.]so[.]6 => /' <<<"$needed" || fail "cryptarithm-solve does not link libstdc++.so.6"
grep -q 'libutf8proc[.]so[.][0-9]* => /' <<<"$needed" || fail "cryptarithm-solve does not link libutf8proc"
grep -q 'libgmp[.]so[.][0-9]* => /' <<<"$needed" || fail "cryptarithm-solve does not link libgmp"
echo "binaries: no .comment section, PIE bound now, the solver linked dynamically"
desktop-file-validate "$work/tree/usr/share/applications/$id.desktop"
# The metadata as installed, with the desktop entry it names beside it.
appstreamcli validate-tree --no-net "$work/tree"

echo "--- lintian -I -E --pedantic"
# Every tag is printed; errors and warnings fail, and so does any hardening tag.
status=0
lintian -I -E --pedantic --fail-on error,warning "$deb" "${changes[@]}" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || echo "(no tags)"
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
! grep -q 'hardening-' "$work/lintian.log" || fail "lintian reports hardening tags"

echo "--- apt could install it on this machine"
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot satisfy the dependencies"; }
grep '^Inst cryptarithm' "$work/apt.log"

echo "--- dpkg -i into an empty root, run, dpkg -r"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The empty root has none of the dependencies; the libraries come from the host.
dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
dpkg --root="$root" -s cryptarithm | grep -qx 'Status: install ok installed' || fail "not installed"
version=$("$root/usr/bin/cryptarithm-solve" --version)
echo "installed cryptarithm-solve --version: $version"
case "$version" in *1.1*) ;; *) fail "the version text does not give 1.1: $version" ;; esac
"$root/usr/bin/cryptarithm-solve" удар + удар драка | grep -qx ' 16252' || fail "the installed solver does not solve"
window_version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/cryptarithm" --version) \
    || fail "the installed cryptarithm --version fails with no display"
echo "installed cryptarithm --version, with no display: $window_version"
dpkg --root="$root" -r cryptarithm >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r failed"; }
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
[ -z "$left" ] || fail "dpkg -r left files behind: $left"
echo "installed, ran and removed cleanly"
