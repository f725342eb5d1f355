# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real tirvalo binary as a person would: on its own X server,
with real pointer and key events from xdotool, reading results from outside
(window names and geometry, screenshots, the accessibility tree).

Run by Debian's /usr/bin/python3 (for python3-pyatspi), each test script in
a private desktop session of its own (private_session).
"""

import contextlib
import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import texts

TIMEOUT = 15.0  # seconds any awaited condition may take
MAIN_SIZE = (792, 573)  # the main window's client area at scale 1, in pixels


class Failure(AssertionError):
    pass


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


def wait_for(what, condition, timeout=TIMEOUT):
    """Polls `condition` until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f'timed out waiting for {what}')
        time.sleep(0.05)


def end(process, timeout=5):
    """Asks a process to end, and kills it if it has not within `timeout`
    seconds."""
    if process.poll() is None:
        process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def twips(t):
    return round(t / 15)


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


class XServer:
    """An Xvfb on a free display, chosen by the server itself."""

    def __init__(self, width=1024, height=768):
        read, write = os.pipe()
        try:
            # -noreset: without it the server resets when its last client
            # leaves (an xdotool poll, say), and a program still starting
            # finds no display.
            self.process = subprocess.Popen(
                ['Xvfb', '-displayfd', str(write), '-screen', '0', f'{width}x{height}x24',
                 '-nolisten', 'tcp', '-noreset'],
                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except FileNotFoundError:
            raise Failure('Xvfb is not installed; run tools/setup') from None
        os.close(write)
        # Kept open as long as the server runs: it writes here again on a reset.
        self._displayfd = os.fdopen(read)
        number = self._displayfd.readline().strip()
        if not number:
            self.process.kill()
            raise Failure('Xvfb did not start: no X server for the end-to-end tests')
        self.display = f':{number}'
        self.size = (width, height)

    def env(self):
        env = dict(os.environ, DISPLAY=self.display)
        env.pop('QT_QPA_PLATFORM', None)
        env.pop('WAYLAND_DISPLAY', None)
        return env

    def run(self, *args, check=True):
        result = subprocess.run(args, env=self.env(), capture_output=True, text=True)
        if check and result.returncode != 0:
            raise Failure(f'{args[0]} failed: {result.stderr.strip()}')
        return result.stdout

    def xdotool(self, *args, check=True):
        return self.run('xdotool', *map(str, args), check=check)

    def windows(self, name):
        """Visible windows whose name matches the regular expression `name`."""
        out = self.xdotool('search', '--onlyvisible', '--name', name, check=False)
        return [int(w) for w in out.split()]

    def active(self):
        """The window the window manager has made active, or None."""
        out = self.xdotool('getactivewindow', check=False).strip()
        return int(out) if out.isdigit() else None

    def window(self, name, timeout=TIMEOUT):
        return wait_for(f'a window named {name!r}', lambda: self.windows(name), timeout)[0]

    def gone(self, name):
        wait_for(f'the window {name!r} to close', lambda: not self.windows(name))

    def name_of(self, window):
        return self.xdotool('getwindowname', window).rstrip('\n')

    def geometry(self, window):
        """Absolute left, top, width, height of a window's client area."""
        info = self.run('xwininfo', '-id', str(window))
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(':')
            fields[key] = value.strip()
        return (int(fields['Absolute upper-left X']), int(fields['Absolute upper-left Y']),
                int(fields['Width']), int(fields['Height']))

    def prop(self, window, name):
        return self.run('xprop', '-id', str(window), name)

    def click(self, x, y):
        self.xdotool('mousemove', '--sync', x, y, 'click', '1')

    def key(self, *keys):
        for k in keys:
            self.xdotool('key', k)

    def focus(self, window):
        """What a window manager does for a newly mapped window."""
        self.xdotool('windowfocus', '--sync', window)

    def close_request(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager's close box does."""
        x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library('X11'))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong),
                        ('send_event', ctypes.c_int), ('display', ctypes.c_void_p),
                        ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                        ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]

        class XEvent(ctypes.Union):
            _fields_ = [('xclient', ClientMessage), ('pad', ctypes.c_long * 24)]

        dpy = x11.XOpenDisplay(self.display.encode())
        if not dpy:
            raise Failure('cannot open the X display to send a close request')
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(dpy, b'WM_PROTOCOLS', 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(dpy, b'WM_DELETE_WINDOW', 0)
        x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
        x11.XFlush(dpy)
        x11.XCloseDisplay(dpy)

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.run('import', '-window', 'root', path)

    def stop(self):
        self.process.terminate()
        self.process.wait(5)
        self._displayfd.close()


class WindowManager:
    """A real window manager on an X server: openbox, or IceWM with its task bar."""

    COMMANDS = {
        'openbox': ['openbox', '--sm-disable'],
        'icewm': ['icewm-session'],
    }

    def __init__(self, xserver, name='openbox'):
        self.x = xserver
        self.name = name
        try:
            self.process = subprocess.Popen(self.COMMANDS[name], env=xserver.env(),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                            start_new_session=True)
        except FileNotFoundError:
            raise Failure(f'{name} is not installed; run tools/setup') from None

        # A manager announces itself (_NET_SUPPORTING_WM_CHECK) before it has
        # set up its screen, and openbox drops a window mapped in between: it
        # is ready once it keeps its list of clients and desktops.
        def managing():
            if self.process.poll() is not None:
                raise Failure(f'{name} ended at start with exit code {self.process.returncode}')
            out = xserver.run('xprop', '-root', '_NET_SUPPORTING_WM_CHECK', '_NET_CLIENT_LIST',
                              '_NET_CURRENT_DESKTOP', check=False)
            return 'window id' in out and '_NET_CURRENT_DESKTOP(CARDINAL)' in out and \
                '_NET_CLIENT_LIST(WINDOW)' in out
        wait_for(f'{name} to manage the screen', managing)
        time.sleep(0.5)

    def stop(self):
        # icewm-session starts the manager and its task bar as children.
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


class Ended(Exception):
    """The program ended while a test waited for it."""


def last_lines(text, count=40):
    return '\n'.join(text.splitlines()[-count:])


class Program:
    """The tirvalo binary on an X server; `prefix` wraps it (strace, valgrind)."""

    def __init__(self, binary, xserver, prefix=(), env=None, accessible=True):
        self.x = xserver
        environment = xserver.env()
        if accessible:
            environment['QT_LINUX_ACCESSIBILITY_ALWAYS_ON'] = '1'
        environment.update(env or {})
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


# Where the options and buttons stand, in twips (left, top) of a point inside.
# These restate the layout tables of forms/ on purpose: the end-to-end tests
# check the program against an oracle of their own.
def frame_left_top(item):
    return (6480, 120 + 840 * item) if item < 10 else (2760, 120 + 840 * (item - 10))


ANSWER_LEFT = {1: 240, 2: 1575, 3: 2880}  # by score: never, sometimes, always


def option_point(item, score):
    left, top = frame_left_top(item)
    return left + ANSWER_LEFT[score] + 120, top + 270 + 180


def frame_bare_point(item):
    left, top = frame_left_top(item)
    return left + 90, top + 450


DIAGNOSE = (600 + 540, 4920 + 300)
SOURCE = (600 + 480, 480 + 240)


# The verdict label, in twips: left, top, width, height.
VERDICT_AREA = (0, 5760, 2295, 1695)


def pixels(xserver, left, top, width, height):
    """The screen's colours in a rectangle, as {(x, y): 0xRRGGBB}, x and y
    relative to its top-left corner."""
    out = xserver.run('import', '-window', 'root', '-crop', f'{width}x{height}+{left}+{top}',
                      '-depth', '8', 'txt:-')
    found = {}
    for line in out.splitlines():
        if line.startswith('#'):
            continue
        where, _, rest = line.partition(':')
        hex_colour = rest.split('#')[1][:6]
        x, y = (int(v) for v in where.split(','))
        found[(x, y)] = int(hex_colour, 16)
    return found


def luminance(rgb):
    """Relative luminance of a colour, as WCAG defines it."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def red_pixels(xserver, program, area=VERDICT_AREA):
    """How many pure red pixels the screen shows in a part of the main window."""
    x, y = program.at(area[0], area[1])
    out = xserver.run('import', '-window', 'root', '-crop',
                      f'{twips(area[2])}x{twips(area[3])}+{x}+{y}', '-depth', '8', 'txt:-')
    return sum(1 for line in out.splitlines() if '#FF0000' in line)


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
