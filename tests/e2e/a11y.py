# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the program's accessibility tree over AT-SPI, as a screen reader does."""

import json
import subprocess

import pyatspi
from gi.repository import Atspi, GLib

from waits import wait_for


def pump():
    """Lets libatspi handle what the bus has sent (new programs among it)."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def application(name='tirvalo'):
    def find():
        pump()
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clear_cache()  # its list of programs, as of now
        for app in desktop:
            if app is not None and app.name == name:
                app.set_cache_mask(Atspi.Cache.NONE)  # read live values, not a cache
                return app
        return None
    return wait_for('the program on the accessibility bus', find)


def children(node):
    node.clear_cache()
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


# Roles by AT-SPI's numbers: their names change between releases (Debian
# 13's at-spi2-core says "button" where Debian 12's says "push button").
DIALOG = pyatspi.ROLE_DIALOG
FRAME = pyatspi.ROLE_FRAME
LABEL = pyatspi.ROLE_LABEL
PANEL = pyatspi.ROLE_PANEL
PUSH_BUTTON = pyatspi.ROLE_PUSH_BUTTON
RADIO_BUTTON = pyatspi.ROLE_RADIO_BUTTON
STATUS_BAR = pyatspi.ROLE_STATUS_BAR


def role(node):
    return node.getRole()


def name(node):
    node.clear_cache()
    return node.name


def description(node):
    node.clear_cache()
    return node.description


def states(node):
    node.clear_cache()
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def text(node):
    t = node.queryText()
    return t.getText(0, -1)


def extents(node):
    """Where an object lies on screen: x, y, width, height in pixels."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def character_extents(node, offset):
    return tuple(node.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS))


def object_at(node, x, y):
    """The child of `node` at a point of the screen, as mouse review finds it."""
    return node.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)


def offset_at(node, x, y):
    return node.queryText().getOffsetAtPoint(x, y, pyatspi.DESKTOP_COORDS)


def line_at(node, offset):
    """The text of the line that holds `offset`, as review reads it."""
    line, _, _ = node.queryText().getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
    return line


def text_attributes(node):
    attributes, _, _ = node.queryText().getAttributeRun(0, False)
    return dict(attribute.partition(':')[::2] for attribute in attributes)


def text_direction(node):
    return text_attributes(node).get('direction')


def application_locale(pid):
    """What the program of process `pid` answers to AT-SPI's GetLocale, for
    the messages category, asked on the accessibility bus as a screen reader
    asks it."""
    def call(*args, check=True):
        done = subprocess.run(['busctl', *args, '--json=short'], capture_output=True, text=True,
                              check=check)
        return json.loads(done.stdout)['data'] if done.returncode == 0 else None
    address, = call('--user', 'call', 'org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus',
                    'GetAddress')
    bus = (f'--address={address}', 'call', 'org.freedesktop.DBus', '/org/freedesktop/DBus',
           'org.freedesktop.DBus')
    # By the bus's own word on each connection's process (busctl's listing
    # shows none on some releases); a connection may end while asked.
    names, = call(*bus, 'ListNames')
    name, = [n for n in names if n.startswith(':')
             and call(*bus, 'GetConnectionUnixProcessID', 's', n, check=False) == [pid]]
    locale, = call(f'--address={address}', 'call', name, '/org/a11y/atspi/accessible/root',
                   'org.a11y.atspi.Application', 'GetLocale', 'u', '5')
    return locale


def showing_windows(app):
    """The names of the application's windows it tells AT-SPI are showing,
    whatever a screen shows."""
    return [name(window) for window in children(app) if 'showing' in states(window)]


def top_level(app, wanted, title=None):
    """The first top-level window of the program with that role (and name)."""
    def find():
        for window in children(app):
            if role(window) == wanted and (title is None or name(window) == title):
                return window
        return None
    return wait_for(f'a window of {wanted} on the accessibility bus', find)


def toggle(node):
    """Runs the option's own action, as an assistive technology does."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == 'toggle':
            action.doAction(i)
            return
    raise AssertionError(f'{name(node)!r} offers no toggle action')


class Events:
    """AT-SPI events of some types, as a screen reader would receive them."""

    def __init__(self, *types):
        self.seen = []
        self._listener = lambda event: self.seen.append(
            (event.type, event.source.name if event.source else '', event.any_data))
        pyatspi.Registry.registerEventListener(self._listener, *types)

    def pump(self):
        """Delivers what has arrived; returns the events seen so far."""
        pump()
        return self.seen

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._listener)
