# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real tirvalo binary as a person would: on its own X server,
with real pointer and key events from xdotool, reading results from outside
(window names and geometry, screenshots, the accessibility tree).

Run by Debian's /usr/bin/python3 (for python3-pyatspi), each test script in
a private desktop session of its own (private_session). Here: the session,
the program and whole runs of it; beside it, by concern: `waits`, `xserver`
(the X server and window managers), `layout` (where the controls are) and
`screen` (the colours shown).
"""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import desktops
import texts
from layout import DIAGNOSE, option_point, twips
from screen import red_pixels
from waits import Failure, TIMEOUT, wait_for
from xserver import XServer


SESSION = 'TIRVALO_PRIVATE_SESSION'


def private_session(script, prepare=None):
    """Runs `script` again inside a private desktop session, and exits with
    its code; returns at once when already inside one.

    The session has a fresh HOME and XDG_RUNTIME_DIR, set before its D-Bus
    session starts: otherwise the accessibility bus of every session of the
    same user meets in one folder under ~/.cache, and tests running side by
    side talk to each other's programs. `prepare(home)` may add files first.
    """
    if os.environ.get(SESSION):
        return
    # Taken here, with the real HOME: the session's children inherit it.
    desktops.take()
    home = tempfile.mkdtemp(prefix='tirvalo-session-')
    try:
        runtime = os.path.join(home, 'runtime')
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, **{SESSION: home},
                   XDG_CONFIG_HOME=os.path.join(home, '.config'),
                   XDG_DATA_HOME=os.path.join(home, '.local', 'share'),
                   XDG_CACHE_HOME=os.path.join(home, '.cache'))
        for name in ('DBUS_SESSION_BUS_ADDRESS', 'AT_SPI_BUS_ADDRESS', 'DISPLAY',
                     'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM'):
            env.pop(name, None)
        if prepare:
            prepare(home)
        code = subprocess.run(['dbus-run-session', '--', sys.executable, script, *sys.argv[1:]],
                              env=env).returncode
    finally:
        shutil.rmtree(home, ignore_errors=True)
    sys.exit(code)


def main(what, prepare=None):
    """Runs a test script's tests in a private desktop session of its own,
    after checking that an X server starts."""
    import unittest
    private_session(sys.argv[0], prepare)
    try:
        XServer().stop()
    except Failure as error:
        print(f'{what} cannot run: {error}', file=sys.stderr)
        sys.exit(1)
    unittest.main(module='__main__', verbosity=2)


QT_PLUGINS = '/usr/lib/x86_64-linux-gnu/qt6/plugins'


@contextlib.contextmanager
def without_wayland_plugin(binary):
    """A copy of `binary` that sees Qt's plugins but those for Wayland, as on
    a machine without Debian's qt6-wayland; a qt.conf beside a program names
    the folder Qt takes its plugins from."""
    with tempfile.TemporaryDirectory(prefix='tirvalo-no-wayland-') as folder:
        plugins = os.path.join(folder, 'plugins')
        os.makedirs(os.path.join(plugins, 'platforms'))
        for entry in os.listdir(QT_PLUGINS):
            if entry != 'platforms' and 'wayland' not in entry:
                os.symlink(os.path.join(QT_PLUGINS, entry), os.path.join(plugins, entry))
        for entry in os.listdir(os.path.join(QT_PLUGINS, 'platforms')):
            if 'wayland' not in entry:
                os.symlink(os.path.join(QT_PLUGINS, 'platforms', entry),
                           os.path.join(plugins, 'platforms', entry))
        with open(os.path.join(folder, 'qt.conf'), 'w') as conf:
            conf.write(f'[Paths]\nPlugins = {plugins}\n')
        copy = os.path.join(folder, os.path.basename(binary))
        shutil.copy(binary, copy)
        yield copy


class Ended(Exception):
    """The program ended while a test waited for it."""


def last_lines(text, count=40):
    return '\n'.join(text.splitlines()[-count:])


class Program:
    """The tirvalo binary on an X server; `prefix` wraps it (strace, valgrind).
    `env` adds to the X server's environment, a value of None unsets."""

    def __init__(self, binary, xserver, prefix=(), env=None, accessible=True):
        self.x = xserver
        environment = xserver.env()
        if accessible:
            environment['QT_LINUX_ACCESSIBILITY_ALWAYS_ON'] = '1'
        environment.update(env or {})
        # None: not set at all.
        environment = {name: value for name, value in environment.items() if value is not None}
        # Its output goes to files, not pipes: a program that says more than
        # a pipe holds (Qt 6.8 warns at each query of a closed window's
        # objects) would block on a pipe no one reads until it ends.
        self._streams = [tempfile.TemporaryFile('w+', encoding='utf-8', errors='replace')
                         for _ in range(2)]
        self.process = subprocess.Popen([*prefix, binary], env=environment,
                                        stdout=self._streams[0], stderr=self._streams[1])
        self.output = None

        def shown():
            if self.process.poll() is not None:
                raise Ended()
            return xserver.windows('Tirvalo')
        # Generous: a busy machine with two cores may take a while to start it.
        try:
            self.main = wait_for('the main window', shown, 60)[0]
        except Ended:
            self._collect()
            raise Failure(f'the program ended before its window showed, with exit code '
                          f'{self.process.returncode}; its last words:\n'
                          f'{last_lines(self.output[1])}') from None
        except Failure:
            # Say what there is, to tell a slow start from a lost window.
            windows = xserver.run('xwininfo', '-root', '-tree', check=False)
            self.kill()
            _, err = self.output or ('', '')
            raise Failure(f'no visible main window within 60 s; the program said:\n'
                          f'{last_lines(err)}\nwindows on the display:\n{windows}') from None
        # Only a window manager moves the window, once, as it places it; read
        # the position when it has stayed put for a moment.
        last = [None]

        def settled():
            here = xserver.geometry(self.main)[:2]
            if here == last[0]:
                return here
            last[0] = here
            time.sleep(0.1)
            return None
        self.origin = wait_for('the main window to settle', settled)

    def at(self, left_twips, top_twips):
        """A point of the main window's client area, in screen pixels."""
        x, y = self.origin
        return x + twips(left_twips), y + twips(top_twips)

    def click_twips(self, left, top):
        self.x.click(*self.at(left, top))

    def _collect(self):
        """Keeps (stdout, stderr) in self.output once the program has ended."""
        self.process.wait()
        if self.output is None:
            said = []
            for stream in self._streams:
                stream.seek(0)
                said.append(stream.read())
                stream.close()
            self.output = tuple(said)

    def wait(self, timeout=TIMEOUT):
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure('the program did not end') from None
        self._collect()
        return self.process.returncode

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
        self._collect()


def take_whole_questionnaire(xserver, program, timeout=TIMEOUT):
    """Answers every item with the pointer, asks for the verdict and waits
    until it is on screen, then leaves through Esc and the farewell box."""
    answers = [1, 2, 3, 2] * 5  # 40: band 3
    for item, score in enumerate(answers):
        program.click_twips(*option_point(item, score))
    program.click_twips(*DIAGNOSE)
    wait_for('the verdict on screen', lambda: red_pixels(xserver, program) > 50, timeout)
    xserver.focus(program.main)
    xserver.key('Escape')
    return dismiss_farewell(xserver, program, timeout)


def dismiss_farewell(xserver, program, timeout=TIMEOUT, before=None):
    """Waits for the farewell box, calls `before(box)` if given, presses OK
    and returns the program's exit code."""
    box = xserver.window(texts.FAREWELL_TITLE, timeout)
    if before:
        before(box)
    xserver.focus(box)
    xserver.key('Return')
    return program.wait(timeout)



def without_folders(*folders):
    """A command prefix that runs a program with `folders` empty, as on a
    machine without the packages that fill them (tests/without_folders)."""
    return (os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'without_folders'),
            *folders, '--')
