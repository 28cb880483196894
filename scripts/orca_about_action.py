#!/usr/bin/python3
"""Runs the info icon's accessible action, as a screen reader user opens the About window, for
scripts/orca-check.sh. Prints the icon's actions; ends with a message when it has none to press."""

import sys

from accessibility_session import find_program, walk

icons = [node for node in walk(find_program(tries=1)) if node.name == 'Información']
if not icons:
    sys.exit('no control named "Información"')
try:
    action = icons[0].queryAction()
except NotImplementedError:
    sys.exit('the info icon offers no action')
names = [action.getName(i) for i in range(action.nActions)]
print('    info icon actions:', ', '.join(names) if names else 'none')
for index, name in enumerate(names):
    if name.lower() in ('click', 'press'):
        action.doAction(index)
        break
else:
    sys.exit('the info icon has no click or press action')
