#!/usr/bin/env bash
# Checks of the files a desktop and a package manager read, one per call:
#   check-data.sh desktop|metainfo|icons|man
# Run from CTest; each prints what it found and fails on any error or warning
# that matters to users.
set -euo pipefail
cd "$(dirname "$0")/.."
id=org.cryptarithm.Cryptarithm

fail() { echo "FAIL: $*" >&2; exit 1; }

case "${1:-}" in
desktop)
    entry=app/resources/$id.desktop
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    grep -q '^Keywords=.*[a-z]' "$entry" || fail "no English Keywords="
    grep -q '^Keywords\[ru\]=.*ребус' "$entry" || fail "no Russian Keywords[ru]="
    grep -qx "Icon=$id" "$entry" || fail "the icon is not named $id"
    # The window names the same entry, so desktops match it to its windows.
    grep -q "setDesktopFileName(QStringLiteral(\"$id\"))" app/main.cpp || fail "app/main.cpp does not use the id $id"
    # The window's X11 class is the application name; docks pair it with the entry by it.
    class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [ -n "$class" ] || fail "no StartupWMClass="
    grep -q "setApplicationName(QStringLiteral(\"$class\"))" app/main.cpp \
        || fail "StartupWMClass=$class is not the application name in app/main.cpp"
    # The Russian menu name is the window title's words, without its closing dots,
    # so the menu entry and the window it opens read the same.
    title=$(sed -n 's/.*setWindowTitle(QStringLiteral("\(.*\)"));.*/\1/p' window/TForm1.cpp)
    [ -n "$title" ] || fail "no window title found in window/TForm1.cpp"
    # The entry's own name, not its actions'.
    name_ru=$(sed -n '/^\[Desktop Action/q; s/^Name\[ru\]=//p' "$entry")
    [ "$name_ru" = "${title%%.*}" ] || fail "Name[ru]=$name_ru, the window's title is $title"
    echo "$entry is valid, with keywords in English and Russian, named as the window"
    ;;
metainfo)
    # Errors fail; warnings are printed (the only one expected is pedantic:
    # the id's capital letter, which desktop application ids commonly have).
    appstreamcli validate --no-net --pedantic data/$id.metainfo.xml
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" data/$id.metainfo.xml \
        || fail "the metainfo does not launch $id.desktop"
    # One name in the software centre and in the menu, in English and in Russian.
    for lang in "" ru; do
        if [ -z "$lang" ]; then key=Name tag='<name>'; else key="Name\\[$lang\\]" tag="<name xml:lang=\"$lang\">"; fi
        menu=$(sed -n "/^\[Desktop Action/q; s/^$key=//p" app/resources/$id.desktop)
        centre=$(grep -F "$tag" data/$id.metainfo.xml | sed 's/.*<name[^>]*>\(.*\)<\/name>.*/\1/')
        [ -n "$menu" ] && [ "$menu" = "$centre" ] || fail "name ${lang:-C}: desktop entry '$menu', metainfo '$centre'"
        echo "name ${lang:-C}: $menu"
    done
    grep -q '<lang[^>]*>ru</lang>' data/$id.metainfo.xml || fail "the metainfo does not declare the Russian interface"
    ;;
icons)
    # Every hicolor size exists as a PNG of that size; the width and height
    # are the big-endian words at bytes 16 and 20 of the PNG header.
    for size in 16 22 24 32 48 64 128 256; do
        png=data/icons/hicolor/${size}x$size/apps/$id.png
        [ -f "$png" ] || fail "missing $png"
        [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
        dims=$(od -An -j16 -N8 -tu1 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
        [ "$dims" = "$size $size" ] || fail "$png is $dims, not $size x $size"
        echo "$png: $size x $size"
    done
    grep -q '<svg' data/icons/$id.svg || fail "no scalable icon"
    ;;
man)
    for page in data/man/*.1; do
        out=$(LC_ALL=C.UTF-8 groff -k -ww -man -Tutf8 -z "$page" 2>&1) || fail "$page: $out"
        [ -z "$out" ] || fail "$page: $out"
        echo "$page renders without warnings"
    done
    # Both pages give the window's keys and the console's exit codes.
    for word in Enter Esc; do
        grep -q "^\.B $word" data/man/cryptarithm.1 || fail "cryptarithm(1) does not describe $word"
    done
    for status in 0 1 2 64; do
        grep -q "^\.B $status\$" data/man/cryptarithm-solve.1 || fail "cryptarithm-solve(1) lacks exit status $status"
    done
    ;;
*)
    echo "usage: $0 desktop|metainfo|icons|man" >&2
    exit 64
    ;;
esac
