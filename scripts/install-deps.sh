#!/usr/bin/env bash
# Installs the Debian packages a task needs, when some are missing:
#   install-deps.sh start   building and starting the program
#   install-deps.sh test    and the tests and benchmarks
#   install-deps.sh ci      and the sanitizer and fuzzing tool chain and the package checks
set -euo pipefail

start=(
    cmake make g++ pkg-config gettext
    qt6-base-dev libutf8proc-dev libgmp-dev libicu-dev
    fonts-liberation2 qt6-translations-l10n qt6-l10n-tools
)
test=(
    "${start[@]}"
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool xclip x11-apps x11-utils imagemagick fonts-dejavu-core
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
    desktop-file-utils appstream groff-base
    python3 parallel
    zsh fish tmux
)
ci=(
    "${test[@]}"
    clang-14 libfuzzer-14-dev libclang-rt-14-dev
    git dpkg-dev debhelper pkgconf fakeroot file lintian librsvg2-bin
)

case "${1:-}" in
start) packages=("${start[@]}") ;;
test) packages=("${test[@]}") ;;
ci) packages=("${ci[@]}") ;;
*) echo "usage: $0 start|test|ci" >&2; exit 64 ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "There is no sudo here; install them as root, then run this again:" >&2
        echo "    su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
        exit 1
    fi
    sudo=(sudo)
else
    sudo=()
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
# apt gives dpkg a terminal by default, and dpkg then draws its database
# progress line by line; without one it says "Reading database" once.  The
# unpacking steps, one line each for every package, go to a log.
log=$(mktemp -t install-deps.XXXXXX)
status=0
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o Dpkg::Use-Pty=0 "${missing[@]}" </dev/null 2>&1 | tee "$log" \
    | grep -v -E '^(\(Reading database|Selecting previously unselected package|Preparing to unpack|Unpacking|Setting up|Processing triggers)' \
    || status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
    echo "apt-get install failed (exit status $status); its whole output is in $log" >&2
    exit 1
fi
echo "Installed $(grep -c '^Setting up' "$log") packages."
rm -f "$log"
