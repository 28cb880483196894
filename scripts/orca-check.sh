#!/usr/bin/env bash
# What Orca speaks while a student uses the program: bash scripts/orca-check.sh [build-dir]
#
# Runs the program with the Orca screen reader on a virtual display and a session bus of its own,
# with Orca's speech written to its debug log (the "SPEECH OUTPUT:" lines; no voice is needed; the
# environment variable SANDREL_ORCA_LOG names a file to keep the whole log in). It
# drives, with real key presses, a calculation (10 ENTER 2 ENTER in mode 1), two rejected entries
# in a row (0 ENTER, -5 ENTER), the same calculation again, an overflow (1e200 ENTER 1e200 ENTER) with its message box,
# and the About window opened through the info icon's accessible action, as a screen reader user
# opens it. It prints what Orca said at each step and fails when something a student needs to hear
# was not said. Each step waits until Orca has said what it must (or a generous limit has passed) and
# Orca has gone quiet. Timing-dependent (Orca answers asynchronously): it is not part of the test suite.
# Installs Orca and the other tools it needs from Debian's packages when they are missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}

# shellcheck source=SCRIPTDIR/accessibility-session.sh
. "$root/scripts/accessibility-session.sh"
if [ "${SANDREL_INSIDE_SESSION:-}" != 1 ]; then
    enter_accessibility_session "$root" "$build" "${BASH_SOURCE[0]}" orca
fi

workdir=$(mktemp -d)
log=$workdir/orca.log
spoken=$workdir/step.txt
pids=()
# shellcheck source=SCRIPTDIR/orca-steps.sh
. "$root/scripts/orca-steps.sh"
trap end_session EXIT

# Orca's settings and caches in a home of their own, so that the user's preferences play no part.
export HOME=$workdir/home XDG_CONFIG_HOME=$workdir/home/.config XDG_DATA_HOME=$workdir/home/.local/share
export XDG_RUNTIME_DIR=$workdir/run GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Accessibility switched on for the session, as a desktop with a screen reader has it.
gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true 2>/dev/null || true

# --replace ends every other Orca of this user: refuse instead when one runs.
if pgrep -x orca >/dev/null; then
    echo "orca-check: another Orca is running; stop it first" >&2
    exit 2
fi

start_accessibility_bus

start_orca "$root"

# The program started and its window focused, as a student finds it.
start_program() {
    QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 "$build/ui/ProyectoSandrel" >"$workdir/program.log" 2>&1 &
    pids+=($!)
    local window
    window=$(timeout "$START_LIMIT" xdotool search --sync --onlyvisible --name '^Sandrel' | head -n 1)
    [ -n "$window" ] || { echo "orca-check: the program's window did not appear" >&2; exit 2; }
    xdotool windowfocus --sync "$window"
}
# Ready: Orca has read the window, whose first field takes the keys.
step 'The program started:' 'Sandrel' start_program

keys() {
    local text
    for text in "$@"; do
        if [ "$text" = ENTER ]; then
            xdotool key Return
        else
            xdotool type --delay 60 -- "$text"
        fi
        sleep 0.4
    done
}
# The info icon's accessible action, found and run as a screen reader user runs it.
about_action() {
    /usr/bin/python3 "$root/scripts/orca_about_action.py"
}

step 'Calculation, 10 ENTER 2 ENTER:' '20.00 W' keys 10 ENTER 2 ENTER
step 'New data, then a rejected first value, 0 ENTER:' 'Valor no aceptado' keys ENTER 0 ENTER
step 'A second rejection in a row, -5 ENTER:' 'Valor no aceptado' keys -5 ENTER
step 'The same calculation again, 10 ENTER 2 ENTER:' '20.00 W' keys 10 ENTER 2 ENTER
step 'New data, then an overflow, 1e200 ENTER 1e200 ENTER:' 'Floating point overflow' \
    keys ENTER 1e200 ENTER 1e200 ENTER
step 'The box closed with ENTER:' '' keys ENTER
step 'The About window, through the info icon'"'"'s action:' $'Brunaleth\nAño 2003\nIES Valdeloba' about_action

if [ "$failures" -gt 0 ]; then
    echo "orca-check: $failures of the things a student must hear were not spoken"
    exit 1
fi
echo "orca-check: everything was spoken"
