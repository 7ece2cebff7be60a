#!/usr/bin/env bash
# Installs the Debian packages a task needs, when some are missing:
#   install-deps.sh start   building and starting the program
#   install-deps.sh test    and the tests and benchmarks
#   install-deps.sh ci      and the sanitizer and fuzzing tool chain and the package checks
set -euo pipefail

start=(
    cmake make g++ pkg-config gettext
    qt6-base-dev libutf8proc-dev libgmp-dev
    fonts-liberation2 qt6-translations-l10n
)
test=(
    "${start[@]}"
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool xclip x11-apps x11-utils imagemagick fonts-dejavu-core
    dbus-daemon at-spi2-core
    desktop-file-utils appstream groff-base
    python3 parallel
)
ci=(
    "${test[@]}"
    clang-14 libfuzzer-14-dev libclang-rt-14-dev
    dpkg-dev debhelper pkgconf fakeroot file lintian librsvg2-bin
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

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
