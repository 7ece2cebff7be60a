#!/bin/sh
# The console solver's message catalogue against its sources.
#   po/catalogue.sh pot FILE   writes the template of every message in the sources
#   po/catalogue.sh check PO   fails, naming them, when a message of the sources
#                              is missing from PO, untranslated or fuzzy
# Messages are marked by Tr, TrPlural and TrLater, and the general parser's by
# the format its Refuse takes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
extract() {
    cd "$root"
    xgettext --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=TrPlural:1,2 --keyword=TrLater \
        --keyword=Refuse:2 --add-location=file --package-name=cryptarithm-solve \
        --package-version="${VERSION:-1.1}" -o "$1" app/solve_main.cpp app/main.cpp run/*.cpp engine/general/*.cpp
}
case "${1:-}" in
pot) extract "$(cd "$(dirname "$2")" && pwd)/$(basename "$2")" ;;
check)
    po=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    extract "$work/messages.pot"
    status=0
    # Every message of the sources is in the catalogue...
    msgcmp --use-untranslated "$po" "$work/messages.pot" || status=1
    # ...and translated.
    counts=$(LC_ALL=C msgfmt --statistics -o /dev/null "$po" 2>&1)
    case "$counts" in
    *untranslated* | *fuzzy*)
        echo "$po: $counts" >&2
        msgattrib --untranslated --no-obsolete "$po" | grep -A1 '^msgid' | grep -v '^--$' | sed -n '3,$p' >&2
        status=1 ;;
    esac
    exit $status ;;
*) echo "usage: $0 pot FILE | check PO" >&2; exit 2 ;;
esac
