# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program on a Wayland desktop: weston, nested in an Xvfb through
its X11 back end, with XWayland and without it. Input is real: pointer and
keys sent to weston's window on the Xvfb reach the compositor as a seat's
events. Placement is read from weston's own scene graph (weston-debug), and
what the program drew from screenshots of the Xvfb."""

import itertools
import os
import re
import subprocess
import unittest

from harness import main, without_wayland_plugin
from layout import MAIN_SIZE, option_point, SOURCE, twips
from screen import inside, still_picture
from waits import end, Failure, wait_for
from xserver import XServer
from texts import CAPTION, FAREWELL_TITLE

BINARY = os.environ['TIRVALO_BINARY']
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'wayland-artifacts')

OUTPUT = (1024, 768)  # weston's screen, at the top-left of a larger Xvfb
OUTSIDE = (1200, 790)  # a point of the Xvfb beside weston's window
PANEL = (600, 16)  # a point of weston's panel that holds nothing
CREDITS_SIZE = (312, 247)  # client areas, in pixels


class Weston:
    """weston with its desktop shell, drawing into a window of `xserver`."""

    started = itertools.count()

    def __init__(self, xserver, xwayland):
        self.x = xserver
        runtime = os.environ['XDG_RUNTIME_DIR']  # private to this test's session
        # A socket, and so a log, of each weston's own: the log is read for
        # the display XWayland listens on.
        self.socket = f'tirvalo-{os.getpid()}-{next(Weston.started)}'
        self.log = os.path.join(runtime, f'{self.socket}.log')
        # No animations: a closing window hands the keyboard on at once.
        config = os.path.join(runtime, f'{self.socket}.ini')
        with open(config, 'w') as ini:
            ini.write('[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n'
                      'focus-animation=none\n')
        command = ['weston', '--backend=x11-backend.so', f'--width={OUTPUT[0]}',
                   f'--height={OUTPUT[1]}', f'--socket={self.socket}', f'--config={config}',
                   '--debug', f'--log={self.log}', '--idle-time=0']
        if xwayland:
            command.append('--xwayland')
        try:
            self.process = subprocess.Popen(command, env=xserver.env(),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except FileNotFoundError:
            raise Failure('weston is not installed; run tools/setup') from None
        self.xwayland = None
        if xwayland:
            self.xwayland = ':' + wait_for('XWayland', lambda: self._said(
                r'xserver listening on display :(\d+)'))
        wait_for("weston's desktop shell", lambda: 'panel for output' in self.scene())
        # Every request of every client, as weston reads it.
        self.protocol_log = os.path.join(runtime, f'{self.socket}.proto')
        # How far _read_pointer has read, the pointer events by kind, and
        # the pointer's entries and moves: (client, x, y).
        self._read, self._pointer, self._moves = 0, {}, []
        self.protocol_reader = subprocess.Popen(
            ['weston-debug', '--output', self.protocol_log, 'proto'], env=self.env())
        # Logging once another client's requests are in the log: a program
        # started earlier would have its first requests (its windows'
        # titles) left out.
        wait_for("weston's protocol log", self._logging)

    def _logging(self):
        self.scene()
        try:
            with open(self.protocol_log, 'rb') as log:
                return b'wl_display@1.get_registry' in log.read()
        except FileNotFoundError:
            return False

    def _said(self, pattern):
        if self.process.poll() is not None:
            raise Failure(f'weston ended with exit code {self.process.returncode}')
        try:
            with open(self.log) as log:
                found = re.search(pattern, log.read())
        except FileNotFoundError:
            return None
        return found and found.group(1)

    def said(self):
        """The end of weston's log."""
        with open(self.log, errors='replace') as log:
            return '\n'.join(log.read().splitlines()[-25:])

    def env(self):
        # As a Wayland desktop's session says, which Qt reads.
        env = dict(os.environ, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE='wayland')
        for name in ('DISPLAY', 'QT_QPA_PLATFORM'):
            env.pop(name, None)
        if self.xwayland:
            env['DISPLAY'] = self.xwayland
        return env

    def scene(self):
        result = subprocess.run(['weston-debug', 'scene-graph'], env=self.env(),
                                capture_output=True, text=True, timeout=10)
        return result.stdout

    def views(self):
        """The top-level windows weston shows, as {title: (left, top, right,
        bottom, role)}; the rectangle includes any decoration and shadow."""
        found = {}
        for match in re.finditer(r"role ([\w(). -]+?), PID \d+, surface ID \d+, top-level window "
                                 r"'(.*?)'(?: of \w+)?, 0x[0-9a-f]+\):\n\s+position: \((-?\d+), "
                                 r"(-?\d+)\) -> \((-?\d+), (-?\d+)\)", self.scene()):
            role, title, *box = match.groups()
            found[title] = (*map(int, box), role)
        return found

    def view(self, title, timeout=30):
        return wait_for(f'weston to show {title!r}', lambda: self.views().get(title), timeout)

    def gone(self, title):
        wait_for(f'{title!r} to close', lambda: title not in self.views())

    def click(self, x, y, on_program=False):
        """A click at a point of the screen. For a click that must reach a
        window and change nothing, `on_program`: the click waits until
        weston has given the pointer to the program rather than to its own
        shell (panel and background)."""
        shell = self.pointer_on_panel() if on_program else None
        self._read_pointer()
        self._moves.clear()  # from here on
        # weston's X11 back end takes a click only after the pointer has
        # entered its window since the last one.
        self.x.xdotool('mousemove', '--sync', *OUTSIDE)
        self.x.xdotool('mousemove', '--sync', x, y)
        if on_program:
            wait_for('the pointer given to the program',
                     lambda: self._last_told() not in (None, shell))
        buttons = self.pointer_events('button')
        self.x.xdotool('click', '1')
        # Pressed and released where weston says: the window under the
        # pointer has been told, whatever it makes of it.
        wait_for('the click delivered', lambda: self.pointer_events('button') >= buttons + 2)

    def click_until(self, what, x, y, done):
        """Clicks at a point until `done()` holds: a click soon after a
        window's first frame is lost now and then, and nothing the test can
        see says when the window starts taking clicks."""
        def clicked():
            self.click(x, y)
            try:
                return wait_for(what, done, 5)
            except Failure:
                return None
        try:
            return wait_for(what, clicked, 60)
        except Failure:
            self.x.screenshot(os.path.join(ARTIFACTS, f'unclicked-{x}-{y}.png'))
            raise

    def pointer_events(self, kind):
        """How many pointer events of `kind` weston has sent."""
        self._read_pointer()
        return self._pointer.get(kind, 0)

    def pointer_on_panel(self):
        """The pointer on weston's panel, once weston has it there (it draws
        the pointer into the screen); returns the client that draws the
        panel, weston's shell."""
        self._read_pointer()
        self._moves.clear()
        # From beside the point, so that weston tells of the move whatever
        # the pointer was over.
        self.x.xdotool('mousemove', '--sync', PANEL[0] + 8, PANEL[1])
        self.x.xdotool('mousemove', '--sync', *PANEL)
        return wait_for("the pointer on weston's panel", lambda: self._told_at(PANEL))

    def _last_told(self):
        """The client weston last told of the pointer."""
        self._read_pointer()
        return self._moves[-1][0] if self._moves else None

    def _told_at(self, point):
        """The client weston last told of the pointer at `point` of its
        surface, since the moves were last cleared."""
        self._read_pointer()
        found = [client for client, *at in self._moves if tuple(at) == point]
        return found[-1] if found else None

    def _read_pointer(self):
        """The pointer events of the protocol log, read on from where the
        log was last read: it grows long."""
        with open(self.protocol_log, 'rb') as log:
            log.seek(self._read)
            new = log.read()
        # Whole lines only: the rest is read next time.
        new = new[:new.rfind(b'\n') + 1]
        self._read += len(new)
        for event in re.findall(rb'ev wl_pointer@\d+\.(\w+)\(', new):
            self._pointer[event.decode()] = self._pointer.get(event.decode(), 0) + 1
        # Which client each entry and move went to, and where on its surface
        # (weston 14 gives the client's PID too).
        for client, x, y in re.findall(
                rb'client (0x[0-9a-f]+) (?:\(PID \d+\) )?ev wl_pointer@\d+\.(?:enter\(\d+, '
                rb'wl_surface@\d+|motion\(\d+), (-?\d+)\.\d+, (-?\d+)\.\d+\)', new):
            self._moves.append((client.decode(), int(x), int(y)))

    def key(self, key):
        self.x.xdotool('key', key)

    def keyboard_entries(self):
        """How many times weston has given a window the keyboard."""
        return len(re.findall(r'ev wl_keyboard@\d+\.enter\(', self.protocol()))

    def protocol(self):
        with open(self.protocol_log, errors='replace') as log:
            return log.read()

    def stop(self):
        end(self.protocol_reader)
        end(self.process)


class Path:
    """One way the program meets weston; the test below runs once per way."""

    XWAYLAND = None
    ENV = {}
    WAYLAND_PLUGIN = True  # whether Qt's Wayland plugin is installed
    ROLES = ()  # the roles weston gives the program's windows, by release

    def setUp(self):
        self.x = XServer(1280, 800)
        self.addCleanup(self.x.stop)
        self.weston = Weston(self.x, self.XWAYLAND)
        self.addCleanup(self.weston.stop)
        self.err = open(os.path.join(os.environ['HOME'], f'{self.id()}.err'), 'w+')
        self.addCleanup(self.err.close)
        binary = BINARY if self.WAYLAND_PLUGIN else self.enterContext(
            without_wayland_plugin(BINARY))
        self.program = subprocess.Popen([binary], env=dict(self.weston.env(), **self.ENV),
                                        stdout=subprocess.DEVNULL, stderr=self.err)
        self.addCleanup(self.end)

    def end(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()

    def said(self):
        self.err.seek(0)
        return self.err.read()

    def shot(self, name):
        self.x.screenshot(os.path.join(ARTIFACTS, f'{type(self).__name__}-{name}.png'))

    def test_a_session(self):
        try:
            self.assertIn(self.weston.view(CAPTION, 60)[4], self.ROLES)
        except Failure:
            raise Failure(f'no main window; the program said: {self.said()!r}; weston said:\n'
                          f'{self.weston.said()}') from None
        left, top, _, _ = self.in_place(CAPTION, MAIN_SIZE)
        self.shot('main')
        self.try_to_maximise()

        # Source: the credits, a transient child of the main window (weston
        # places every new window itself, on a free spot of the screen).
        self.weston.click_until('the credits', left + twips(SOURCE[0]), top + twips(SOURCE[1]),
                                lambda: 'Form2' in self.weston.views())
        self.assertIn(self.weston.view('Form2')[4], self.ROLES)
        credits = self.client('Form2', CREDITS_SIZE, framed=False)
        self.assertTrue(self.transient_for_main('Form2'))
        self.shot('credits')

        # The main window takes no answer while they are open, and a click on
        # it leaves them the keyboard: Esc closes them.
        x, y = next(p for p in ((left + a, top + b) for a, b in
                                (self.at(option_point(item, 1)) for item in (0, 9, 10, 19)))
                    if not inside((*p, p[0] + 1, p[1] + 1), credits))
        before = self.pixels(x, y)
        self.weston.click(x, y, on_program=True)
        self.assertEqual(self.pixels(x, y), before)
        self.assertIn('Form2', self.weston.views())
        entries = self.weston.keyboard_entries()
        self.weston.key('Escape')
        self.weston.gone('Form2')
        wait_for('the keyboard back on the main window',
                 lambda: self.weston.keyboard_entries() > entries)

        # Esc on the main window: the farewell, a transient child too, and OK
        # ends the program with status 0. Return once weston has given the
        # box the keyboard, which it does a moment after it shows it.
        entries = self.weston.keyboard_entries()
        self.weston.key('Escape')
        self.assertIn(self.weston.view(FAREWELL_TITLE)[4], self.ROLES)
        self.assertTrue(self.transient_for_main(FAREWELL_TITLE))
        wait_for('the keyboard on the farewell', lambda: self.weston.keyboard_entries() > entries)
        self.shot('farewell')
        self.weston.key('Return')
        self.assertEqual(self.program.wait(15), 0, self.said())
        self.assertEqual(self.said(), '')

    def in_place(self, title, size):
        """A window's client area once it lies in weston's view of the
        window: an X11 window is mapped where the program put it before
        weston's window manager moves it."""
        def placed():
            client = self.client(title, size)
            view = self.weston.view(title)
            return client if (view[0] <= client[0] and view[1] <= client[1]
                              and client[2] <= view[2] and client[3] <= view[3]) else None
        return wait_for(f'{title!r} in place', placed)

    @staticmethod
    def at(point):
        return twips(point[0]), twips(point[1])

    def pixels(self, x, y):
        """The screen around a point (an option's circle and its label), with
        the pointer, which weston draws into the picture, out of the way on
        its panel."""
        self.weston.pointer_on_panel()
        return self.steady('the pointer out of the picture', x - 12, y - 8, 40, 16)

    def steady(self, what, left, top, width, height):
        """A part of the screen once two looks at it agree: weston has drawn
        what it was told."""
        return still_picture(self.x, what, ['-window', 'root', '-crop',
                                            f'{width}x{height}+{left}+{top}', '-depth', '8'])


class ThroughXWayland(Path, unittest.TestCase):
    """With XWayland the program opens on X11, as under an X11 window
    manager; weston's own window manager (XWM) places and frames it."""

    XWAYLAND = True
    # An X11 window, managed by weston's XWM: weston 10 (Debian 12) names
    # no role, weston 14 (Debian 13) says so.
    ROLES = ('(null)', 'xwayland')

    def run_x(self, *args):
        return subprocess.run(args, env=self.weston.env(), capture_output=True, text=True,
                              check=True).stdout

    def x_window(self, title):
        return int(self.run_x('xdotool', 'search', '--name', f'^{re.escape(title)}$').split()[0])

    def client(self, title, size, framed=True):
        """A window's client area, from the X server: XWayland's root is
        weston's whole desktop."""
        info = self.run_x('xwininfo', '-id', str(self.x_window(title)))
        x, y, width, height = (int(re.search(rf'{field}:\s+(-?\d+)', info).group(1)) for field in
                               ('Absolute upper-left X', 'Absolute upper-left Y', 'Width',
                                'Height'))
        self.assertEqual((width, height), size)
        return x, y, x + width, y + height

    def try_to_maximise(self):
        pass  # weston's window manager offers the X11 window no maximise

    def transient_for_main(self, title):
        said = self.run_x('xprop', '-id', str(self.x_window(title)), 'WM_TRANSIENT_FOR')
        return int(said.split('#')[-1], 16) == self.x_window(CAPTION)


class ThroughXWaylandAsInstalled(ThroughXWayland):
    """The .deb only recommends Qt's Wayland plugin: without it, no word of it."""

    WAYLAND_PLUGIN = False


class NativeWithoutXWayland(Path, unittest.TestCase):
    """Without XWayland the program opens natively, as an xdg-shell client."""

    XWAYLAND = False
    ROLES = ('xdg_toplevel',)

    def client(self, title, size, framed=True):
        """A window's client area, from weston's view of it: Qt's own title
        bar above it and a thin frame around, on a window that has them."""
        left, top, right, bottom, _ = self.weston.view(title)
        border = (right - left - size[0]) // 2 if framed else 0
        self.assertGreaterEqual(bottom - top - border, size[1])
        return left + border, bottom - border - size[1], right - border, bottom - border

    def try_to_maximise(self):
        """Qt 6.4 draws its maximise button on every window, whatever the
        window's flags: a click on it must leave the window as it is."""
        left, top, right, bottom, _ = self.weston.view(CAPTION)
        self.weston.click_until(  # the button between _ and X
            'the maximise asked for', right - 40, top + 15,
            lambda: '.set_maximized()' in self.weston.protocol())
        wait_for('the maximise undone', lambda: 'unset_maximized()' in self.weston.protocol()
                 .partition('set_maximized()')[2])
        wait_for('the window back as it was',
                 lambda: self.weston.view(CAPTION)[:4] == (left, top, right, bottom))

    def transient_for_main(self, title):
        """Whether the program asked for the window to be a child of the main
        window (xdg_toplevel.set_parent), as weston's protocol log shows."""
        log = self.weston.protocol()
        toplevels = dict((t, n) for n, t in re.findall(
            r'rq xdg_toplevel@(\d+)\.set_title\("(.*?)"\)', log))
        return f'rq xdg_toplevel@{toplevels[title]}.set_parent(xdg_toplevel@{toplevels[CAPTION]})' \
            in log


class NativeByChoice(NativeWithoutXWayland):
    """XWayland is there, but the person asked for Wayland."""

    XWAYLAND = True
    ENV = {'QT_QPA_PLATFORM': 'wayland'}


if __name__ == '__main__':
    main('the Wayland test')
