# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program on the compositors people's Wayland desktops run: mutter
(GNOME), KWin (KDE), sway and weston, each nested in an Xvfb, with XWayland
and without it, at scale 1 and 2. For each: the platform the program takes
by itself, whether it is drawn at the screen's resolution, and whether the
credits and a message box open over the main window. Where a window stands
is read off the screen, as the person sees it, so that every compositor is
judged alike."""

import functools
import glob
import json
import math
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

import a11y
import texts
from harness import main, without_wayland_plugin
from layout import DIAGNOSE, MAIN_SIZE, SOURCE, frame_left_top, option_point, twips
from screen import (box_of, changed, crop, dark_pixels, inside, look, magick, save, solid_change,
                    still_picture, unlike_pixels)
from waits import end, Failure, wait_for
from xserver import (command_of, descendants, processes, remove_stale_x_locks, Session,
                     WindowManager, XServer)
from texts import CAPTION, TITLE

BINARY = os.environ['TIRVALO_BINARY']
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'compositors-artifacts')

OUTPUT = (1024, 768)  # each compositor's screen in logical pixels, at the Xvfb's top left
FRAMES = '#C0C0FF'  # the statements' frames and options: only the main window has it
# Where the frames begin in the main window's client area (twips to pixels).
FRAMES_LEFT, FRAMES_TOP = twips(frame_left_top(10)[0]), twips(frame_left_top(0)[1])
# Room for a title bar, borders and shadow around a client area, in logical
# pixels: mutter's shadow changes with the window's focus.
DECORATION = 60
QT_NOTICES = re.compile(r'The cached device pixel ratio value was stale on window (update|expose)'
                        r'\.  Please file a QTBUG|qt\.qpa\.wayland\.textinput: .* Got leave event '
                        r'for surface 0x0 ')
# The answers of four passes, each changing every item's answer: each
# earns another verdict but the last, which earns the second's.
ANSWERS = [[1, 2, 3, 2] * 5, [3, 3, 2, 3] * 5, [2, 1, 1, 1] * 5, [3, 3, 2, 3] * 5]


class Compositor:
    """A compositor nested in `xserver`, in a runtime folder of its own (its
    sockets and XWayland's authority file), ended with the test."""

    NAME = None
    PACKAGE = None  # Debian's package of the compositor
    DESKTOP = ''  # XDG_CURRENT_DESKTOP, as the desktop's session sets it
    MAXIMISE = None  # the desktop's key to maximise a window, where it has one

    def __init__(self, xserver, scale, xwayland):
        # The X11 displays claimed before it starts: those it leaves are told apart.
        self.locks_before = set(glob.glob('/tmp/.X*-lock'))
        self.x, self.scale, self.xwayland = xserver, scale, xwayland
        self.runtime = tempfile.mkdtemp(prefix=f'{self.NAME}-', dir=os.environ['XDG_RUNTIME_DIR'])
        self.log = os.path.join(self.runtime, 'log')
        self.x_display, self.x_authority = None, None
        with open(self.log, 'w') as log:
            try:
                self.process = subprocess.Popen(
                    self.command(), env=dict(xserver.env(), XDG_RUNTIME_DIR=self.runtime,
                                             **self.compositor_env()),
                    stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
            except FileNotFoundError:
                raise Failure(f'{self.NAME} is not installed; run tools/setup') from None
        self.session = Session(self.process)
        try:
            # Generous: two full test runs side by side have kept sway's
            # XWayland from starting within 30 s.
            self.socket = wait_for(f'{self.NAME} to listen', self.listening, 90)
            if xwayland:
                self.x_display = wait_for(f"{self.NAME}'s XWayland", self.find_x_display, 90)
        except Failure:
            self.stop()  # no test will: it has no compositor to end
            raise

    def command(self):
        raise NotImplementedError

    def compositor_env(self):
        return {}

    @classmethod
    def cannot_show(cls, scale, xwayland):
        """Why this release cannot show a cell nested here, if it cannot."""
        return None

    @classmethod
    @functools.cache
    def release(cls):
        """This compositor's version, (major, minor), as Debian installed it:
        the kernel may refuse to run KWin itself here (see KWin)."""
        said = subprocess.run(['dpkg-query', '-W', '-f=${Version}', cls.PACKAGE],
                              capture_output=True, text=True)
        if said.returncode:
            raise Failure(f'{cls.NAME} is not installed; run tools/setup')
        return tuple(map(int, re.match(r'(?:\d+:)?(\d+)\.(\d+)', said.stdout).groups()))

    def alive(self):
        if self.process.poll() is not None:
            raise Failure(f'{self.NAME} ended with exit code {self.process.returncode}:\n'
                          f'{self.tail()}')

    def said(self, pattern):
        self.alive()
        with open(self.log, errors='replace') as log:
            found = re.search(pattern, log.read())
        return found and found.group(1)

    def tail(self):
        with open(self.log, errors='replace') as log:
            return '\n'.join(log.read().splitlines()[-20:])

    def listening(self):
        self.alive()
        sockets = [name for name in os.listdir(self.runtime)
                   if os.path.exists(os.path.join(self.runtime, f'{name}.lock'))]
        return sockets[0] if sockets else None

    def env(self):
        """The program's environment, as the desktop's session gives it."""
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket,
                   XDG_SESSION_TYPE='wayland', XDG_CURRENT_DESKTOP=self.DESKTOP)
        for name in ('DISPLAY', 'XAUTHORITY', 'QT_QPA_PLATFORM'):
            env.pop(name, None)
        if self.x_display:
            env['DISPLAY'] = self.x_display
        if self.x_authority:
            env['XAUTHORITY'] = self.x_authority
        return env

    def run_x(self, *args, check=True):
        """A command on the compositor's XWayland."""
        result = subprocess.run(args, env=self.env(), capture_output=True, text=True)
        if check and result.returncode:
            raise Failure(f'{args[0]} failed on XWayland: {result.stderr.strip()}')
        return result.stdout

    def on_x11(self, title):
        """Whether a window named `title` is on XWayland."""
        return bool(self.x_display and self.run_x('xdotool', 'search', '--name',
                                                  f'^{re.escape(title)}$', check=False).split())

    def child_x_display(self):
        """The display of an XWayland the compositor started, from its command."""
        running = processes()
        family = self.family(running)
        for pid, parent in running.items():
            args = command_of(pid)
            if parent in family and args and os.path.basename(args[0]) == 'Xwayland':
                return next((a for a in args[1:] if re.fullmatch(r':\d+', a)), None)
        return None

    def family(self, running=None):
        """The compositor's process and all its descendants', among
        `running` ({pid: parent's pid}, every process by default)."""
        return descendants(self.process.pid, processes() if running is None else running)

    def main_area(self, client):
        """The part of the screen the main window takes, decoration and
        shadow allowed, from its client area."""
        room = DECORATION * self.scale
        return client[0] - room, client[1] - room, client[2] + room, client[3] + room

    def stop(self):
        # Its children too: mutter outlives the dbus-run-session it runs in.
        family = self.session.end()
        shutil.rmtree(self.runtime, ignore_errors=True)
        # Ended by a signal, compositors leave the X11 sockets they made
        # for XWayland, and the lock files that claim their displays.
        remove_stale_x_locks(family, self.locks_before)


class Mutter(Compositor):
    NAME = 'mutter'
    PACKAGE = 'mutter'
    DESKTOP = 'GNOME'
    MAXIMISE = 'super+Up'

    @staticmethod
    def centres():
        """Whether this mutter opens a Wayland dialog over its window."""
        return Mutter.release() >= (48, 0)

    @staticmethod
    @functools.cache
    def nests():
        """Whether this mutter runs nested in an X server (newer ones may not)."""
        return '--nested' in subprocess.run(['mutter', '--help'], capture_output=True,
                                            text=True).stdout

    def command(self):
        return ['dbus-run-session', '--', 'mutter', '--wayland', '--nested', '--sm-disable'] + \
            ([] if self.xwayland else ['--no-x11'])

    def compositor_env(self):
        width, height = screen_size(self.scale)
        return {'MUTTER_DEBUG_DUMMY_MODE_SPECS': f'{width}x{height}',
                'MUTTER_DEBUG_DUMMY_MONITOR_SCALES': str(self.scale)}

    def find_x_display(self):
        display = self.said(r'Using public X11 display (:\d+)')
        authority = glob.glob(os.path.join(self.runtime, '.mutter-Xwaylandauth.*'))
        if not display or not authority:
            return None
        self.x_display, self.x_authority = display, authority[0]
        # What GNOME's settings daemon tells X11 programs of the scale.
        self.run_x('xprop', '-root', '-f', 'RESOURCE_MANAGER', '8s', '-set', 'RESOURCE_MANAGER',
                   f'Xft.dpi:\t{96 * self.scale}\n')
        return display


class KWin(Compositor):
    NAME = 'kwin'
    PACKAGE = 'kwin-wayland'
    DESKTOP = 'KDE'
    MAXIMISE = 'super+Page_Up'

    @classmethod
    def cannot_show(cls, scale, xwayland):
        if scale != 1 and cls.release() >= (6, 0):
            return "KWin 6's nested X11 backend ignores --scale: its screen stays at 1"
        return None

    def command(self):
        # Debian gives kwin_wayland a file capability (to raise its
        # scheduling priority) that a container may not grant, and the
        # kernel then refuses to start it; a copy has none.
        self.copy = os.path.join(self.runtime, 'kwin_wayland')
        shutil.copy('/usr/bin/kwin_wayland', self.copy)
        arguments = ['--x11-display', self.x.display, '--socket', 'wayland-kwin',
                     f'--width={OUTPUT[0]}', f'--height={OUTPUT[1]}', f'--scale={self.scale}']
        if self.xwayland and shutil.which('kwin_wayland_wrapper') and KWin.release() >= (6, 0):
            # KWin 6 starts XWayland only on the sockets its wrapper makes;
            # the wrapper finds the copy first on the PATH.
            return ['env', f'PATH={self.runtime}:{os.environ["PATH"]}', 'dbus-run-session', '--',
                    'kwin_wayland_wrapper', *arguments, '--xwayland']
        return ['dbus-run-session', '--', self.copy, *arguments] + \
            (['--xwayland'] if self.xwayland else [])

    def find_x_display(self):
        # KWin 6 starts its XWayland on the first X11 client, on the display
        # and with the authority file its wrapper hands it.
        for pid in self.family():
            args = command_of(pid) or []
            if '--xwayland-display' in args and '--xwayland-xauthority' in args:
                self.x_authority = args[args.index('--xwayland-xauthority') + 1]
                return args[args.index('--xwayland-display') + 1]
        return self.child_x_display()


class Sway(Compositor):
    NAME = 'sway'
    PACKAGE = 'sway'

    @classmethod
    def cannot_show(cls, scale, xwayland):
        if xwayland and scale == 1 and cls.release() >= (1, 10):
            # Measured: "Authorization required", to sway's own children too.
            return ("sway 1.10's XWayland refuses every X11 client in this test's user "
                    "namespace")
        return None

    def command(self):
        width, height = screen_size(self.scale)
        config = os.path.join(self.runtime, 'config')
        with open(config, 'w') as f:
            f.write(f'output * mode {width}x{height} scale {self.scale}\n'
                    f'xwayland {"enable" if self.xwayland else "disable"}\n')
        # sway will not run as root: in a user namespace it runs as a
        # user, with nothing more than this test's own rights.
        return ['unshare', '--user', '--map-user=1000', '--map-group=1000', 'sway', '-c', config]

    def compositor_env(self):
        return {'WLR_BACKENDS': 'x11', 'WLR_RENDERER': 'pixman', 'WLR_X11_OUTPUTS': '1'}

    def find_x_display(self):
        # sway tells its own children where its XWayland is once it is up;
        # one of them says. Asked before then (a loaded machine starts
        # XWayland late), it says nothing, and is asked again.
        answer = os.path.join(self.runtime, 'display')
        try:
            with open(answer) as f:
                said = f.read().strip()
        except FileNotFoundError:
            said = None
        if said:
            return said
        if said is not None or time.monotonic() - getattr(self, 'asked', 0) > 5:
            if said is not None:
                os.remove(answer)  # the empty answer, before asking anew
            if self.swaymsg('exec', f'echo "$DISPLAY" > {answer}.new && '
                                    f'mv {answer}.new {answer}') is not None:
                self.asked = time.monotonic()
        return None

    def swaymsg(self, *args):
        ipc = glob.glob(os.path.join(self.runtime, 'sway-ipc.*.sock'))
        if not ipc:
            return None
        return subprocess.run(['swaymsg', '-s', ipc[0], *args], capture_output=True, text=True,
                              check=True).stdout

    def main_area(self, client):
        """sway tiles the main window: the part of the screen its tile takes."""
        def find(node):
            if node.get('name') == CAPTION:
                return node
            return next(filter(None, map(find, node.get('nodes', []) +
                                         node.get('floating_nodes', []))), None)
        node = find(json.loads(self.swaymsg('-t', 'get_tree')))
        rect, title = node['rect'], node['deco_rect']['height']  # the title bar above
        return tuple(self.scale * v for v in (rect['x'], rect['y'] - title,
                                              rect['x'] + rect['width'], rect['y'] + rect['height']))


class Weston(Compositor):
    NAME = 'weston'
    PACKAGE = 'weston'

    def command(self):
        # No clock on the panel, and no animations: the screen holds still.
        config = os.path.join(self.runtime, 'weston.ini')
        with open(config, 'w') as ini:
            ini.write('[shell]\nclock-format=none\nanimation=none\nclose-animation=none\n'
                      'startup-animation=none\nfocus-animation=none\n')
        return ['weston', '--backend=x11-backend.so', f'--width={OUTPUT[0]}',
                f'--height={OUTPUT[1]}', f'--scale={self.scale}', '--idle-time=0',
                f'--config={config}'] + (['--xwayland'] if self.xwayland else [])

    def find_x_display(self):
        return self.said(r'xserver listening on display (:\d+)')


def screen_size(scale):
    """The compositor's screen in the Xvfb's pixels."""
    return tuple(round(side * scale) for side in OUTPUT)


def screen(scale):
    """`import` arguments for the compositor's screen."""
    width, height = screen_size(scale)
    return ['-window', 'root', '-crop', f'{width}x{height}+0+0']


def still(xserver, scale, what, condition, keep=None, timeout=30):
    """The screen once it holds still and meets `condition`; if it never
    does, the screen as it then is is kept in the file `keep`."""
    try:
        return still_picture(xserver, what, screen(scale), timeout=timeout, condition=condition,
                             form='ppm')
    except Failure:
        if keep:
            save(keep, look(xserver, screen(scale)))
        raise


class Cell:
    """One compositor, with or without XWayland, at one scale: what the
    program takes and what the person sees."""

    COMPOSITOR = None
    XWAYLAND = True
    SCALE = 1
    # What the cell is expected to show, as measured: the platform taken,
    # and whether the compositor opens the credits and boxes over the main
    # window (None where it places them anywhere).
    PATH = 'xcb'
    OVER = True
    WAYLAND_PLUGIN = True  # whether Qt's Wayland plugin is installed
    SHARP = True  # False where the way in left is stretched by the compositor

    references = {}  # the program drawn on plain X11 at each scale

    @classmethod
    def reference(cls, scale):
        """The main window's frames as Qt draws them at `scale` on X11 under
        openbox: the look of a window drawn at the screen's resolution."""
        if scale not in cls.references:
            x = XServer(round(MAIN_SIZE[0] * scale) + 100, round(MAIN_SIZE[1] * scale) + 100)
            try:
                manager = WindowManager(x)
                program = subprocess.Popen([BINARY], env=dict(x.env(), QT_SCALE_FACTOR=str(scale)),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    window = x.window(f'^{re.escape(CAPTION)}$')
                    image = still_picture(x, 'the reference drawn', ['-window', str(window)],
                                          condition=lambda image: box_of(image, FRAMES),
                                          form='ppm')
                    cls.references[scale] = crop(image, box_of(image, FRAMES))
                finally:
                    end(program)
                    manager.stop()
            finally:
                x.stop()
        return cls.references[scale]

    def setUp(self):
        if self.COMPOSITOR is Mutter and not Mutter.nests():
            self.skipTest('this mutter has no nested mode')
        if callable(self.OVER):  # as this compositor's release places them
            self.OVER = self.OVER()
        if reason := self.COMPOSITOR.cannot_show(self.SCALE, self.XWAYLAND):
            self.skipTest(reason)
        width, height = screen_size(self.SCALE)
        self.x = XServer(width + 64, height + 64)
        self.addCleanup(self.x.stop)
        self.compositor = self.COMPOSITOR(self.x, self.SCALE, self.XWAYLAND)
        self.addCleanup(self.compositor.stop)
        self.err = open(os.path.join(self.compositor.runtime, 'program.err'), 'w+')
        self.addCleanup(self.err.close)
        binary = BINARY if self.WAYLAND_PLUGIN else self.enterContext(
            without_wayland_plugin(BINARY))
        self.program = subprocess.Popen([binary], env=dict(self.compositor.env(),
                                                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1'),
                                        stdout=subprocess.DEVNULL, stderr=self.err)
        self.addCleanup(end, self.program)

    def shot(self, name, image):
        os.makedirs(ARTIFACTS, exist_ok=True)
        save(os.path.join(ARTIFACTS, f'{type(self).__name__}-{name}.png'), image)

    def still(self, what, condition):
        """The screen once it holds still and meets `condition`; the last
        look is kept among the artifacts when it never does."""
        return still(self.x, self.SCALE, what, condition, self.kept(what))

    def kept(self, what):
        """Where the last look is kept should a wait for `what` fail."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        return os.path.join(ARTIFACTS, f'{type(self).__name__}-failed-{what}.png'.replace(' ', '-'))

    def said(self):
        """What the program said on standard error, but for Qt 6.8's own
        notices from inside its Wayland client, which ask for a Qt bug
        report or report a compositor's event it then ignores."""
        self.err.seek(0)
        return ''.join(line for line in self.err.readlines() if not QT_NOTICES.match(line))

    def point(self, origin, at):
        """A point of the main window given in twips, on the Xvfb."""
        return tuple(round(o + twips(t) * self.SCALE) for o, t in zip(origin, at))

    def click(self, x, y):
        self.enter(x, y)
        self.x.xdotool('click', '1')
        self.enter(*self.rest)

    def enter(self, x, y):
        """The pointer into the compositor's window from outside it, and on
        to a point, as a hand moves it: a compositor takes where it came in
        from the X server's enter event, and sway gives an XWayland window
        the pointer again only once it moves over it."""
        self.x.xdotool('mousemove', '--sync', screen_size(self.SCALE)[0] + 32, 10)
        for step in (8, 4, 0):
            self.x.xdotool('mousemove', '--sync', x - step, y)

    @property
    def rest(self):
        """Where the pointer, which compositors draw into the screen, rests
        for every picture compared: the screen's bottom right corner."""
        width, height = screen_size(self.SCALE)
        return width - 2, height - 2

    def dialog_open(self):
        """Whether the program shows a window beside its main one, as it
        tells AT-SPI, whatever the screen shows."""
        return len(a11y.showing_windows(a11y.application())) > 1

    def acted(self, what, act, done, lost):
        """The screen once `act` has done `what` (`done` by a picture). A
        compositor under load may take a first click as the pointer's entry,
        or hand a dialog the keyboard after the key has gone: `act` is done
        again while `lost()` says the program has not seen it, up to three
        times. Once the program has, the screen is given its time."""
        for _ in range(3):
            act()
            try:
                return still(self.x, self.SCALE, what, done, self.kept(what), timeout=15)
            except Failure:
                if not lost():
                    break
        return self.still(what, done)

    def open_by_click(self, what, point, before):
        """The screen once a click at `point` has opened a window: more than
        the focus moved to the button clicked, or the pointer drawn late."""
        return self.acted(what, lambda: self.click(*point),
                          lambda image: solid_change(before, image, self.SCALE) is not None,
                          lambda: not self.dialog_open())

    def found(self):
        """The main window once drawn, the pointer at rest: the picture, and
        where its client area and the part of the screen it takes are."""
        frames_size = image_size(self.reference(self.SCALE))

        # Scaled down from 2 by the compositor, the frames may come out a
        # pixel off Qt's own drawing at a fractional scale.
        slack = 0 if float(self.SCALE).is_integer() else 1

        def drawn(image):
            # Stretched, the frames' edges blur into their colour.
            box = box_of(image, FRAMES)
            return box and (not self.SHARP or all(
                abs(side - want) <= slack for side, want in zip(box_size(box), frames_size)))
        try:
            self.still('the main window drawn', drawn)
        except Failure:
            raise Failure(f'no main window; the program said {self.said()!r}; '
                          f'{self.compositor.NAME} said:\n{self.compositor.tail()}') from None
        # Only now: a compositor just started may miss the pointer's entry,
        # and every picture compared must have it at rest in one place.
        self.enter(*self.rest)
        before = self.still('the pointer at rest', drawn)
        self.shot('main', before)
        client = self.client_area(before)
        return before, client, self.compositor.main_area(client)

    def client_area(self, image):
        """Where the main window's client area is in a picture of the screen."""
        frames = box_of(image, FRAMES)
        origin = (frames[0] - FRAMES_LEFT * self.SCALE, frames[1] - FRAMES_TOP * self.SCALE)
        return (*origin, *(o + side * self.SCALE for o, side in zip(origin, MAIN_SIZE)))

    def assertSharp(self, frames):
        """Sharp: the frames (a picture) as Qt draws them at this scale, not
        a smaller window stretched by the compositor. At a fractional scale
        Qt draws at the next whole one and the compositor scales that down:
        nearer to Qt's own drawing, at either scale, than to a window drawn
        at 1 and stretched, as XWayland would show it there."""
        if float(self.SCALE).is_integer():
            reference = self.reference(self.SCALE)
            self.assertLess(unlike_pixels(frames, reference),
                            0.01 * image_size(reference)[0] * image_size(reference)[1],
                            'not drawn sharp')
            return
        size = image_size(frames)

        def unlike(scale):
            return unlike_pixels(frames, magick('ppm:-', '-resize', '{}x{}!'.format(*size),
                                                'ppm:-', image=self.reference(scale)))
        self.assertLess(min(unlike(self.SCALE), unlike(math.ceil(self.SCALE))), unlike(1) / 2,
                        'not drawn sharp')

    def close(self, name, key, shown, before, area):
        """Closes a dialog by `key`; the screen once it is gone and the main
        window is as it was but for the focus. A dialog the program has
        closed must leave the screen."""
        def gone(image):
            # Solid changes alone: not the pointer, drawn late or astray.
            left = solid_change(before, image, self.SCALE)
            return (solid_change(shown, image, self.SCALE) is not None and
                    (left is None or inside(left, area)))
        return self.acted(f'the {name} closed', lambda: self.x.xdotool('key', key), gone,
                          self.dialog_open)

    def test_the_window_and_its_dialogs(self):
        before, client, area = self.found()
        origin, frames = client[:2], box_of(before, FRAMES)

        self.assertEqual('xcb' if self.compositor.on_x11(CAPTION) else 'wayland', self.PATH)
        if self.SHARP:
            self.assertSharp(crop(before, frames))

        if self.compositor.MAXIMISE:
            # The desktop's own key to maximise: refused, or undone by the
            # program, the window keeps its place and size. A Tab after it
            # marks when the compositor has dealt with the key: it hands on
            # the keys it does not take in turn, and the Tab moves the focus.
            self.x.xdotool('key', self.compositor.MAXIMISE, 'Tab')
            before = self.still('the window as it was, the focus moved on', lambda image: (
                changed(before, image) and box_of(image, FRAMES) == frames))

        for name, at in (('credits', SOURCE), ('incomplete box', DIAGNOSE)):
            with self.subTest(name):
                shown = self.open_by_click(f'the {name}', self.point(origin, at), before)
                self.shot(name, shown)
                # Not the pointer: under load a compositor may draw it late,
                # or where it last knew it (mutter at its top left corner).
                opened = solid_change(before, shown, self.SCALE)
                if self.OVER is not None:
                    self.assertEqual(on_the_window(opened, client, area), self.OVER,
                                     f'the {name} at {opened}, the main window on {area}')
                # The focus, now on the button clicked, is all that changes.
                before = self.close(name, 'Escape' if name == 'credits' else 'Return', shown,
                                    before, area)
        self.assertEqual(self.said(), '')

    def test_answers_drawn_after_dialogs(self):
        """After each dialog, every answer chosen is drawn chosen, and no
        other: 20 by keyboard, then 20 by pointer, after the incomplete box
        and again after the credits, each time as the program holds them
        over AT-SPI, and a verdict that follows from what is drawn."""
        if self.PATH != 'wayland':
            self.skipTest('drawn through XWayland, as on X11')
        before, client, area = self.found()
        origin = client[:2]
        main_window = a11y.top_level(a11y.application(), a11y.FRAME, TITLE)
        frames = [c for c in a11y.children(main_window) if a11y.role(c) == a11y.PANEL]

        def options(item):
            return a11y.children(frames[item])[1:]  # after the caption

        def held():
            return [next((score for score, o in enumerate(options(item), 1)
                          if 'checked' in a11y.states(o)), None) for item in range(20)]

        def verdict():
            label = [c for c in a11y.children(main_window) if a11y.role(c) == a11y.LABEL][0]
            return a11y.text(label)

        def by_keyboard(answers, before):
            # Tab enters each item at an option of its own choosing; Right
            # steps towards "always", wrapping, choosing as it goes. The
            # last Tab reaches Diagnose, and Space asks for the verdict.
            for item, score in enumerate(answers):
                focused = wait_for(f'item {item} focused', lambda: next(
                    (n for n, o in enumerate(options(item), 1)
                     if 'focused' in a11y.states(o)), None))
                self.x.xdotool('key', '--delay', '60',
                               *['Right'] * ((score - focused) % 3 or 3), 'Tab')
            before = self.answers_drawn('keyboard', answers, held, before)
            self.x.xdotool('key', 'space')
            wait_for('the verdict', lambda: verdict() == texts.verdict(sum(answers)))
            return self.still('the verdict drawn', lambda image: changed(before, image))

        def by_pointer(answers, before):
            for item, score in enumerate(answers):
                self.click(*self.point(origin, option_point(item, score)))
            before = self.answers_drawn('pointer', answers, held, before)
            self.click(*self.point(origin, DIAGNOSE))
            wait_for('the verdict', lambda: verdict() == texts.verdict(sum(answers)))
            return self.still('the verdict drawn', lambda image: changed(before, image))

        # The keyboard first each time: a pointer crossing the window has the
        # compositor draw what it passes over, whatever the program sent.
        shown = self.open_by_click('the incomplete box', self.point(origin, DIAGNOSE), before)
        before = self.close('incomplete box', 'Return', shown, before, area)
        before = by_pointer(ANSWERS[1], by_keyboard(ANSWERS[0], before))  # from item 0

        shown = self.open_by_click('the credits', self.point(origin, SOURCE), before)
        before = self.close('credits', 'Escape', shown, before, area)
        self.x.xdotool('key', '--delay', '60', 'Tab', 'Tab')  # by the unseen Exit button
        by_pointer(ANSWERS[3], by_keyboard(ANSWERS[2], before))
        self.assertEqual(self.said(), '')

    def answers_drawn(self, how, answers, held, before):
        """Checks that the program holds `answers` and that the screen shows
        them, each chosen option with its dot and no other; returns the
        screen."""
        wait_for(f'the answers chosen by {how}', lambda: held() == answers)
        image = self.still(f'the answers by {how} drawn', lambda image: changed(before, image))
        self.shot(f'answers-by-{how}', image)
        origin = self.client_area(image)[:2]
        drawn = []
        for item in range(20):
            dots = [score for score in (1, 2, 3) if self.dot(image, origin, item, score)]
            drawn.append(dots[0] if len(dots) == 1 else dots or None)
        self.assertEqual(drawn, answers, f'the answers by {how} as drawn')
        return image

    def dot(self, image, origin, item, score):
        """Whether an option is drawn chosen: a dark dot inside its ring,
        which lies left of and about the point tests click."""
        x, y = self.point(origin, option_point(item, score))
        s = self.SCALE
        box = tuple(round(v) for v in (x - 6 * s, y - 5 * s, x + 1 * s, y + 2 * s))
        return dark_pixels(image, box) >= 4 * s * s


def on_the_window(opened, client, area):
    """Whether what changed solidly as a dialog opened (the dialog, and not
    the main window's own title and focus, nor the pointer) shows the dialog
    on the main window: its middle on the client area and nothing above or
    left of the window.
    Compositors that place dialogs themselves may let one hang over the
    right or bottom edge (weston's window manager does)."""
    middle = ((opened[0] + opened[2]) // 2, (opened[1] + opened[3]) // 2)
    return inside((*middle, *middle), client) and opened[0] >= area[0] and opened[1] >= area[1]


def box_size(box):
    return box[2] - box[0], box[3] - box[1]


def image_size(image):
    return tuple(map(int, magick('ppm:-', '-format', '%w %h', 'info:', image=image).split()))


def cells():
    """The test classes, one per cell: name, compositor, XWayland, scale,
    path, and whether the dialogs open over the window."""
    table = [
        # GNOME: X11 through XWayland at both scales; without XWayland,
        # mutter 43 opens every dialog at the screen's top left, mutter 48
        # over its window.
        ('MutterScale1', Mutter, True, 1, 'xcb', True),
        ('MutterScale2', Mutter, True, 2, 'xcb', True),
        ('MutterWithoutX11Scale1', Mutter, False, 1, 'wayland', Mutter.centres),
        ('MutterWithoutX11Scale2', Mutter, False, 2, 'wayland', Mutter.centres),
        # KDE and sway: XWayland at scale 1; natively at 2, where they would
        # stretch an X11 window.
        ('KWinScale1', KWin, True, 1, 'xcb', True),
        ('KWinScale2', KWin, True, 2, 'wayland', True),
        ('SwayScale1', Sway, True, 1, 'xcb', True),
        ('SwayScale2', Sway, True, 2, 'wayland', True),
        # Fractional: KWin 5.27 and sway 1.7 tell programs 2 and scale
        # their drawing down to 1.5 themselves.
        ('KWinScale1_5', KWin, True, 1.5, 'wayland', True),
        ('SwayScale1_5', Sway, True, 1.5, 'wayland', True),
        # weston: at 2, sharp natively, where it puts each new window on a
        # spot of its own choosing, over the main window or not.
        ('WestonScale1', Weston, True, 1, 'xcb', True),
        ('WestonScale2', Weston, True, 2, 'wayland', None),
    ]
    for name, compositor, xwayland, scale, path, over in table:
        yield type(name, (Cell, unittest.TestCase), dict(
            COMPOSITOR=compositor, XWAYLAND=xwayland, SCALE=scale, PATH=path,
            OVER=staticmethod(over) if callable(over) else over))
    # The .deb only recommends Qt's Wayland plugin: without it, X11 as
    # before, and no word of the plugin Qt looked for first.
    yield type('WestonScale2AsInstalled', (Cell, unittest.TestCase), dict(
        COMPOSITOR=Weston, XWAYLAND=True, SCALE=2, PATH='xcb', OVER=None, WAYLAND_PLUGIN=False,
        SHARP=False))


globals().update((cell.__name__, cell) for cell in cells())


if __name__ == '__main__':
    main('the compositor test')
