#!/usr/bin/python3
"""Walks the program's accessible tree as Orca does, for scripts/accessibility-check.sh.

Prints the role and name of the mode buttons, the fields, the result and the percentage; types
10 ENTER 2 ENTER with xdotool and prints the result, the percentage and the name changes that reached
the bus; then chooses the second mode through the button's accessible action and prints the fields'
new names and the changes again.
"""

import subprocess

import pyatspi
from gi.repository import GLib

from accessibility_session import find_program, walk

events = []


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


def has_mode_buttons(app):
    return any(node.getRole() == pyatspi.ROLE_RADIO_BUTTON for node in walk(app))


app = find_program(has_mode_buttons)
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
