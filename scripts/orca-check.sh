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
# was not said. Timing-dependent (Orca answers asynchronously): it is not part of the test suite.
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
pids=()
cleanup() {
    exec 2>/dev/null # no word on the processes ended here
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    sleep 1
    # Orca does not always end on SIGTERM.
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -z "${SANDREL_ORCA_LOG:-}" ] || cp "$log" "$SANDREL_ORCA_LOG"
    rm -rf "$workdir"
}
trap cleanup EXIT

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

# Orca writes its log through a buffer; it is opened line-buffered here, so that each step's words
# are in the file when the step ends. Orca itself runs unchanged.
SANDREL_ORCA_LOG_FILE=$log /usr/bin/python3 "$root/scripts/orca_logging.py" --replace --debug-file="$log" \
    >"$workdir/orca.out" 2>&1 &
pids+=($!)
# Orca is listening once it has set up its speech (with a voice or, without one, only its log).
for _ in $(seq 100); do
    grep -q 'SPEECH: Initializing' "$log" 2>/dev/null && break
    sleep 0.2
done
grep -q 'SPEECH: Initializing' "$log" 2>/dev/null || { echo "orca-check: Orca did not start" >&2; exit 2; }
sleep 2

QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 "$build/ui/ProyectoSandrel" >"$workdir/program.log" 2>&1 &
pids+=($!)
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Sandrel' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 3

failures=0
spoken=$workdir/step.txt
# Runs a step and keeps what Orca said during it, one utterance a line.
step() {
    local title=$1
    shift
    local before
    before=$(wc -c <"$log")
    "$@"
    sleep "${SETTLE:-2.5}"
    tail -c +"$((before + 1))" "$log" |
        sed -n "s/.*SPEECH OUTPUT: '\(.*\)'\( voice=[a-z]*\)\{0,1\} *\({.*\)\{0,1\}\$/\1/p" >"$spoken"
    echo "$title"
    sed 's/^/    /' "$spoken"
}
expect() {
    if grep -qF -- "$1" "$spoken"; then
        echo "    ok: \"$1\" was spoken"
    else
        echo "    MISSING: \"$1\" was not spoken"
        failures=$((failures + 1))
    fi
}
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

step 'Calculation, 10 ENTER 2 ENTER:' keys 10 ENTER 2 ENTER
expect '20.00 W'
step 'New data, then a rejected first value, 0 ENTER:' keys ENTER 0 ENTER
expect 'Valor no aceptado'
step 'A second rejection in a row, -5 ENTER:' keys -5 ENTER
expect 'Valor no aceptado'
step 'The same calculation again, 10 ENTER 2 ENTER:' keys 10 ENTER 2 ENTER
expect '20.00 W'
step 'New data, then an overflow, 1e200 ENTER 1e200 ENTER:' keys ENTER 1e200 ENTER 1e200 ENTER
expect 'Floating point overflow'
step 'The box closed with ENTER:' keys ENTER
step 'The About window, through the info icon'"'"'s action:' about_action || failures=$((failures + 1))
expect 'Brunaleth'
expect 'Año 2003'
expect 'IES Valdeloba'

if [ "$failures" -gt 0 ]; then
    echo "orca-check: $failures of the things a student must hear were not spoken"
    exit 1
fi
echo "orca-check: everything was spoken"
