#!/usr/bin/env bash
# What a screen reader reads of the general window through AT-SPI, from a
# process of its own: the table's cells and headers and the solution count,
# after SEND + MORE = MONEY has run. Run by tests/with_screen_reader_bus.sh.
#   general_screen_reader_test.sh PROGRAM
set -euo pipefail
app=$1
export LC_ALL=C.UTF-8

fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" --general "SEND + MORE = MONEY" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --name "^Общая задача$" 2>/dev/null | head -n1) && [ -n "$wid" ] && break
    sleep 0.05
done
[ -n "${wid:-}" ] || fail "no general window"
xdotool windowfocus --sync "$wid"
xdotool key Return

# Debian's python3, which has the GObject bindings.
read=$(/usr/bin/python3 - <<'PY'
import time
import warnings

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

warnings.simplefilter("ignore", DeprecationWarning)


def find(node, wanted, depth=0):
    if node is None or depth > 40:
        return None
    if wanted(node):
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), wanted, depth + 1)
        if found:
            return found
    return None


# Polls for up to ten seconds: the application registers, then the run ends.
for _ in range(200):
    desktop = Atspi.get_desktop(0)
    app = find(desktop, lambda n: n.get_role() == Atspi.Role.APPLICATION and n.get_name() == "cryptarithm")
    count = app and find(app, lambda n: n.get_role() == Atspi.Role.LABEL and n.get_name().startswith("всего"))
    if count:
        break
    time.sleep(0.05)
table = find(app, lambda n: n.get_role() == Atspi.Role.TABLE)
cells = table.get_table_iface()
last = cells.get_n_columns() - 1
print(table.get_name())
print(cells.get_n_rows(), cells.get_n_columns())
print(cells.get_column_header(0).get_name(), cells.get_accessible_at(0, 0).get_name())
print(cells.get_column_header(last).get_name(), cells.get_accessible_at(0, last).get_name())
print(count.get_name())
PY
)
expected=$(printf '%s\n' "решения" "1 9" "D 7" "Равенство 9567 + 1085 = 10652" "всего решений: 1")
[ "$read" = "$expected" ] || fail "read through AT-SPI:
$read
expected:
$expected"
echo "read through AT-SPI: $(tr '\n' '|' <<<"$read")"
