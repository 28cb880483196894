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

/usr/bin/python3 - <<'EOF'
import subprocess
import sys

import pyatspi
from gi.repository import GLib

events = []


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name and 'sandrel' in app.name.lower():
            return app
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def describe(node):
    text = f'{node.getRoleName():13} "{node.name}"'
    if node.getRole() == pyatspi.ROLE_PROGRESS_BAR:
        value = node.queryValue()
        text += f' value {value.currentValue:g} of {value.maximumValue:g}'
    return text + (f'  ({node.description})' if node.description else '')


def controls(app):
    nodes = list(walk(app))
    modes = [n for n in nodes if n.getRole() == pyatspi.ROLE_RADIO_BUTTON]
    fields = [n for n in nodes if n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
    result = [n for n in nodes if n.description.startswith('Resultado')]
    percent = [n for n in nodes if n.description.startswith('Porcentaje')]
    progress = [n for n in nodes if n.getRole() == pyatspi.ROLE_PROGRESS_BAR]
    return modes, fields, result + percent + progress


def show(title, nodes):
    print(title)
    for node in nodes:
        print('   ', describe(node))


def on_event(event):
    # Qt sends the object, not its new name: the name is read as the event arrives.
    source = event.source
    events.append(f'{event.type}: {source.getRoleName()} "{source.name}"')


app = None
for _ in range(50):
    app = find_app()
    if app is not None and any(True for _ in walk(app) if _.getRole() == pyatspi.ROLE_RADIO_BUTTON):
        break
    GLib.usleep(100000)
if app is None:
    sys.exit('the program does not show on the accessibility bus')

print(f'Application: "{app.name}", windows:', ', '.join(describe(w) for w in app))
modes, fields, labels = controls(app)
show('Mode buttons:', modes)
show('Fields:', fields)
show('Result, percentage and progress:', labels)

pyatspi.Registry.registerEventListener(on_event, 'object:property-change:accessible-name')


def type_value(text):
    # To the focused window: events sent to a window directly are marked synthetic, and Qt drops them.
    subprocess.run(['xdotool', 'type', text], check=True)
    subprocess.run(['xdotool', 'key', 'Return'], check=True)
    return False


def print_events(title):
    print(title)
    for line in events:
        print('   ', line)
    events.clear()


def report_calculation():
    show('After typing 10 ENTER 2 ENTER:', controls(app)[2])
    print_events('Name changes received:')
    # The second mode, chosen as a screen reader user does: through the button's accessible action.
    mode = controls(app)[0][1]
    action = mode.queryAction()
    print(f'Action "{action.getName(0)}" on', describe(mode))
    action.doAction(0)
    return False


def report_mode():
    show('Fields:', controls(app)[1])
    show('Result, percentage and progress:', controls(app)[2])
    print_events('Name changes received:')
    pyatspi.Registry.stop()
    return False


# Apart, so that each name change is read before the next one is made.
GLib.timeout_add(500, type_value, '10')
GLib.timeout_add(1500, type_value, '2')
GLib.timeout_add(3000, report_calculation)
GLib.timeout_add(5000, report_mode)
pyatspi.Registry.start()
EOF
