#!/usr/bin/env bash
# Checks the Debian packages of one build, as scripts/build-package.sh leaves
# them in DIR: the console package cryptarithm-solve and the window's package
# cryptarithm, their contents and dependencies, how their binaries are linked
# and hardened, lintian on both and on the source package with every tag
# shown (no errors, warnings or hardening tags), that apt could install them
# here, and a dpkg -i / run / dpkg -r round trip in an empty dpkg root, the
# console alone first.  Usage: check-package.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 64; }
dir=$(realpath "$1")
id=org.cryptarithm.Cryptarithm

fail() { echo "FAIL: $*" >&2; exit 1; }

one() {
    local found=("$dir"/$1)
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "DIR holds no single $1"
    echo "${found[0]}"
}
solve_deb=$(one 'cryptarithm-solve_*.deb')
window_deb=$(one 'cryptarithm_*.deb')
changes=$(one '*.changes')
dsc=$(one '*.dsc')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files each package must hold, and the ones it must leave to the other.
solve_files=(
    /usr/bin/cryptarithm-solve
    /usr/share/locale/ru/LC_MESSAGES/cryptarithm-solve.mo
    /usr/share/man/man1/cryptarithm-solve.1.gz
    /usr/share/doc/cryptarithm-solve/copyright /usr/share/doc/cryptarithm-solve/changelog.gz
    /usr/share/bash-completion/completions/cryptarithm-solve
    /usr/share/zsh/vendor-completions/_cryptarithm-solve
    /usr/share/fish/vendor_completions.d/cryptarithm-solve.fish
)
window_files=(
    /usr/bin/cryptarithm
    /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/$id.svg
    /usr/share/man/man1/cryptarithm.1.gz
    /usr/share/doc/cryptarithm/copyright /usr/share/doc/cryptarithm/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    window_files+=("/usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done

# contents DEB NAME EXPECTED... UNWANTED-PATTERN: lists the package's files
# into $work/NAME.files and checks them.
contents() {
    local deb=$1 name=$2 unwanted=${*: -1}
    local expect=("${@:3:$#-3}")
    dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/$name.files"
    for f in "${expect[@]}"; do
        grep -qx "$f" "$work/$name.files" || fail "$name lacks $f"
    done
    ! grep -E "$unwanted" "$work/$name.files" || fail "$name holds the files above, which belong to the other package"
    echo "contents: the ${#expect[@]} expected files present"
}

echo "--- $(basename "$solve_deb"): $(stat -c %s "$solve_deb") bytes, installed size $(dpkg-deb -f "$solve_deb" Installed-Size) KiB"
solve_depends=$(dpkg-deb -f "$solve_deb" Depends)
echo "Depends: $solve_depends"
# The console needs no graphical library: installing it alone pulls in no Qt.
for lib in libc6 libstdc++6 libgmp10 libutf8proc2; do
    grep -q "$lib" <<<"$solve_depends" || fail "cryptarithm-solve does not depend on $lib"
done
! grep -qiE 'qt|libx|libgl|font' <<<"$solve_depends" || fail "cryptarithm-solve depends on graphical packages"
contents "$solve_deb" cryptarithm-solve "${solve_files[@]}" '^/usr/(bin/cryptarithm$|share/(applications|icons|metainfo)/)'

echo "--- $(basename "$window_deb"): $(stat -c %s "$window_deb") bytes, installed size $(dpkg-deb -f "$window_deb" Installed-Size) KiB"
window_depends=$(dpkg-deb -f "$window_deb" Depends)
echo "Depends: $window_depends"
echo "Recommends: $(dpkg-deb -f "$window_deb" Recommends)"
grep -q 'libqt6widgets6' <<<"$window_depends" || fail "cryptarithm's Depends lacks the shared libraries"
grep -q 'fonts-liberation2' <<<"$window_depends" || fail "cryptarithm's Depends lacks fonts-liberation2"
version=$(dpkg-deb -f "$window_deb" Version)
grep -q "cryptarithm-solve (= $version)" <<<"$window_depends" || fail "cryptarithm does not depend on cryptarithm-solve $version"
contents "$window_deb" cryptarithm "${window_files[@]}" '^/usr/(bin/cryptarithm-solve|share/locale/)'

dpkg-deb -x "$solve_deb" "$work/tree"
dpkg-deb -x "$window_deb" "$work/tree"
for bin in cryptarithm cryptarithm-solve; do
    file "$work/tree/usr/bin/$bin" | grep -q ', stripped' || fail "$bin is not stripped"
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
echo "binaries: stripped, no .comment section, PIE bound now, the solver linked dynamically"
desktop-file-validate "$work/tree/usr/share/applications/$id.desktop"
# The metadata as installed, with the desktop entry it names beside it.
appstreamcli validate-tree --no-net "$work/tree"

echo "--- lintian -I -E --pedantic, on both packages and the source package"
# Every tag is printed; errors and warnings fail, and so does any hardening tag.
status=0
lintian -I -E --pedantic --fail-on error,warning "$changes" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || echo "(no tags)"
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
! grep -q 'hardening-' "$work/lintian.log" || fail "lintian reports hardening tags"
# The .changes lists what lintian read: the source and both packages.
for f in "$dsc" "$solve_deb" "$window_deb"; do
    grep -q " $(basename "$f")\$" "$changes" || fail "$(basename "$changes") does not list $(basename "$f")"
done

echo "--- apt could install them on this machine"
apt-get install --simulate "$solve_deb" "$window_deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot satisfy the dependencies"; }
grep '^Inst cryptarithm' "$work/apt.log"

echo "--- dpkg -i into an empty root, the console alone, then the window; run; dpkg -r"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The empty root has none of the dependencies; the libraries come from the host.
dpkg_install() {
    dpkg --root="$root" --force-depends -i "$1" >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i $(basename "$1") failed"; }
}
dpkg_install "$solve_deb"
dpkg --root="$root" -s cryptarithm-solve | grep -qx 'Status: install ok installed' || fail "cryptarithm-solve not installed"
solve_version=$("$root/usr/bin/cryptarithm-solve" --version)
echo "installed cryptarithm-solve --version: $solve_version"
case "$solve_version" in *1.1*) ;; *) fail "the version text does not give 1.1: $solve_version" ;; esac
# Outputs are read whole: grep -q may close the pipe while the program writes.
transcript=$("$root/usr/bin/cryptarithm-solve" удар + удар драка)
grep -qx ' 16252' <<<"$transcript" || fail "the installed solver does not solve"
# The installed catalogue is found, relative to the installed program: the
# help is in Cyrillic letters (UTF-8 lead bytes 0xd0 and 0xd1).
help_ru=$(LANGUAGE=ru LC_ALL=C.UTF-8 "$root/usr/bin/cryptarithm-solve" --help)
LC_ALL=C grep -q $'[\xd0\xd1]' <<<"$help_ru" || fail "the installed solver does not speak Russian under LANGUAGE=ru"
# The installed completions complete, each in its shell.
tests=$(dirname "$0")/../tests
"$tests/completion_test.sh" bash "$root/usr/share/bash-completion/completions/cryptarithm-solve" "$root/usr/bin/cryptarithm-solve" | tail -n1
"$tests/completion_test.sh" zsh "$root/usr/share/zsh/vendor-completions/_cryptarithm-solve" "$root/usr/bin/cryptarithm-solve" | tail -n1
"$tests/completion_test.sh" fish "$root/usr/share/fish/vendor_completions.d/cryptarithm-solve.fish" "$root/usr/bin/cryptarithm-solve" | tail -n1
dpkg_install "$window_deb"
window_version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/cryptarithm" --version) \
    || fail "the installed cryptarithm --version fails with no display"
echo "installed cryptarithm --version, with no display: $window_version"
dpkg --root="$root" -r cryptarithm cryptarithm-solve >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r failed"; }
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
[ -z "$left" ] || fail "dpkg -r left files behind: $left"
echo "installed, ran and removed cleanly"
