# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the program's accessibility tree over AT-SPI, as a screen reader does."""

import subprocess

import pyatspi
from gi.repository import Atspi, GLib

from harness import wait_for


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


def role(node):
    return node.getRoleName()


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


def text_attributes(node):
    attributes, _, _ = node.queryText().getAttributeRun(0, False)
    return dict(attribute.partition(':')[::2] for attribute in attributes)


def text_direction(node):
    return text_attributes(node).get('direction')


def application_locale(pid):
    """What the program of process `pid` answers to AT-SPI's GetLocale, for
    the messages category, asked on the accessibility bus as a screen reader
    asks it."""
    run = lambda *args: subprocess.run(args, capture_output=True, text=True,
                                       check=True).stdout
    address = run('busctl', '--user', 'call', 'org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus',
                  'GetAddress').split('"')[1]
    names = [line.split() for line in run('busctl', f'--address={address}', 'list').splitlines()]
    name, = [n[0] for n in names[1:] if len(n) > 1 and n[1] == str(pid)]
    reply = run('busctl', f'--address={address}', 'call', name,
                '/org/a11y/atspi/accessible/root', 'org.a11y.atspi.Application', 'GetLocale',
                'u', '5')
    return reply.split('"')[1]


def top_level(app, role_name, title=None):
    """The first top-level window of the program with that role (and name)."""
    def find():
        for window in children(app):
            if role(window) == role_name and (title is None or name(window) == title):
                return window
        return None
    return wait_for(f'a {role_name} on the accessibility bus', find)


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
