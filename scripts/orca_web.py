#!/usr/bin/python3
"""The page in Firefox on the AT-SPI bus, for scripts/orca-web-check.sh.

    orca_web.py ready SECONDS     waits until Firefox shows the page "Sandrel", loaded (not busy), with
                                  the first field focused; ends with a message when it does not in time
    orca_web.py press NAME        runs the accessible action of the showing button named NAME, as a
                                  screen reader user presses it (the info icon "Información", a box's
                                  close box "Cerrar")

Debian's own /usr/bin/python3 runs it, for its pyatspi.
"""

import sys
import time

import pyatspi

from accessibility_session import walk


def firefox():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == 'Firefox':
            return app
    return None


def page_document(app):
    """The document of the page "Sandrel", or None."""
    for node in walk(app):
        if node.getRole() == pyatspi.ROLE_DOCUMENT_WEB and node.name.startswith('Sandrel'):
            return node
    return None


def state(app):
    """Where the page is on its way to taking keys, in words."""
    if app is None:
        return 'Firefox is not on the accessibility bus'
    document = page_document(app)
    if document is None:
        return 'no document "Sandrel"'
    if document.getState().contains(pyatspi.STATE_BUSY):
        return 'the document is still loading'
    for node in walk(document):
        if node.getRole() == pyatspi.ROLE_ENTRY and node.getState().contains(pyatspi.STATE_FOCUSED):
            return 'ready' if node.name.startswith('Tensión') else f'the focus is in "{node.name}"'
    return 'no field has the focus'


def ready(seconds):
    deadline = time.monotonic() + seconds
    while True:
        try:
            now = state(firefox())
        except Exception as error:  # a node that went away while it was read: ask again
            now = f'the tree changed while read ({error})'
        if now == 'ready':
            return 0
        if time.monotonic() > deadline:
            sys.exit(f'the page is not ready after {seconds} s: {now}')
        time.sleep(0.2)


def press(name):
    app = firefox()
    if app is None:
        sys.exit('Firefox is not on the accessibility bus')
    buttons = [node for node in walk(app)
               if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name
               and node.getState().contains(pyatspi.STATE_SHOWING)]
    if not buttons:
        sys.exit(f'no showing button named "{name}"')
    action = buttons[0].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for index, action_name in enumerate(names):
        if action_name.lower() in ('press', 'click', 'activate'):
            action.doAction(index)
            return 0
    sys.exit(f'the button "{name}" offers no press action ({", ".join(names) or "none"})')


def main(argv):
    if len(argv) == 2 and argv[0] == 'ready':
        return ready(float(argv[1]))
    if len(argv) == 2 and argv[0] == 'press':
        return press(argv[1])
    sys.exit(__doc__)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
