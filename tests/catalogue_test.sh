#!/bin/sh
# The Russian catalogue holds every message of the console solver, translated,
# and the check that says so fails on a message missing or left untranslated.
set -u
root=$1
check="$root/po/catalogue.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

"$check" check "$root/po/ru.po" || { echo "FAIL: po/ru.po does not cover the sources"; failed=1; }

# One translation blanked, one message taken out: each must be caught.
sed '0,/^msgstr "[^"]/s/^msgstr "[^"].*/msgstr ""/' "$root/po/ru.po" >"$work/untranslated.po"
msggrep -v -K -e '^the puzzle is not valid UTF-8$' "$root/po/ru.po" >"$work/missing.po"
for po in "$work/untranslated.po" "$work/missing.po"; do
    if "$check" check "$po" 2>/dev/null; then
        echo "FAIL: the check passed $(basename "$po")"
        failed=1
    fi
done
exit $failed
