#!/usr/bin/env bash
# What a screen reader sees of the program, through AT-SPI: bash scripts/accessibility-check.sh [build-dir]
#
# Starts a session bus and the accessibility bus, runs the program on a virtual display with Qt's
# AT-SPI bridge switched on, and walks the program's accessible tree with pyatspi, as Orca does. It
# prints the role and name of the mode buttons, the fields, the result and the percentage, types
# 10 ENTER 2 ENTER with xdotool, prints the result and percentage again and the name changes that
# reached the accessibility bus; then it chooses the second mode through the button's accessible action
# and prints the fields' new names and the changes again. Debian's own python3 runs the walk, for its
# pyatspi. Installs what it needs from Debian's packages when missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}

# shellcheck source=SCRIPTDIR/accessibility-session.sh
. "$root/scripts/accessibility-session.sh"
if [ "${SANDREL_INSIDE_SESSION:-}" != 1 ]; then
    enter_accessibility_session "$root" "$build" "${BASH_SOURCE[0]}"
fi

workdir=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

start_accessibility_bus

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$build/ui/ProyectoSandrel" \
    >"$workdir/program.log" 2>&1 &
pids+=($!)
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Sandrel' | head -n 1)
xdotool windowfocus --sync "$window"

/usr/bin/python3 "$root/scripts/accessibility_walk.py"
