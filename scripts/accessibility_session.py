#!/usr/bin/python3
"""What the accessibility checks share: the program's application on the AT-SPI bus and its tree.

Debian's own /usr/bin/python3 runs these files: it has pyatspi (python3-pyatspi), which the first
python3 on PATH may lack.
"""

import sys

import pyatspi
from gi.repository import GLib


def walk(node):
    """The node and every node below it, depth first."""
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find_program(ready=lambda app: True, tries=50):
    """The program's application on the bus, once `ready(app)` holds; tried every 100 ms.

    Ends the script with a message when the program never shows."""
    for _ in range(tries):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name and 'sandrel' in app.name.lower() and ready(app):
                return app
        GLib.usleep(100000)
    sys.exit('the program does not show on the accessibility bus')
