# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X server for each test, and the window managers the program
meets on real desktops."""

import ctypes
import ctypes.util
import glob
import os
import re
import signal
import subprocess

import desktops
from waits import Failure, TIMEOUT, end, wait_for


class XServer:
    """An Xvfb on a free display, chosen by the server itself."""

    def __init__(self, width=1024, height=768):
        desktops.take()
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

    def gone(self, name, timeout=TIMEOUT):
        wait_for(f'the window {name!r} to close', lambda: not self.windows(name), timeout)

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
        # A loaded machine can keep a terminated server busy for seconds.
        end(self.process, timeout=TIMEOUT)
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
        self.session = Session(self.process)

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
        self._manage_a_probe()

    def _manage_a_probe(self):
        # Even then a window mapped too soon can be dropped: the manager is
        # ready once a window it was shown is on its list of clients.
        probe = subprocess.Popen(['xmessage', '-title', 'tirvalo-manager-probe', 'probe'],
                                 env=self.x.env(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            window = self.x.window('^tirvalo-manager-probe$')
            wait_for(f'{self.name} to manage a window', lambda: hex(window) in self.clients())
        finally:
            end(probe)
        wait_for(f'{self.name} to let a window go', lambda: hex(window) not in self.clients())

    def clients(self):
        """The windows on the manager's list of clients, as xprop shows them."""
        out = self.x.run('xprop', '-root', '_NET_CLIENT_LIST', check=False)
        return re.findall(r'0x[0-9a-f]+', out)

    def stop(self):
        # icewm-session starts the manager and its task bar as children.
        self.session.end(5)


def process_table():
    """Every process running, as {pid: (parent's pid, session, start)}, the
    start in clock ticks since boot."""
    found = {}
    for stat in glob.glob('/proc/[0-9]*/stat'):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        found[int(stat.split('/')[2])] = (int(fields[1]), int(fields[3]), int(fields[19]))
    return found


def processes():
    """Every process running, as {pid: parent's pid}."""
    return {pid: parent for pid, (parent, _, _) in process_table().items()}


def descendants(root, parents):
    """`root` and every process descended from it, among `parents`
    ({pid: parent's pid})."""
    family = {root}
    while grown := {pid for pid, parent in parents.items()
                    if parent in family and pid not in family}:
        family |= grown
    return family


def started(pid):
    """When a process started, in clock ticks since boot; None once it has
    ended (a zombie has ended too). With its number, what tells it from a
    later process: a busy machine (pid_max is often 32768) gives numbers
    again within minutes."""
    try:
        with open(f'/proc/{pid}/stat') as f:
            fields = f.read().rsplit(')', 1)[1].split()
    except OSError:
        return None
    return None if fields[0] in ('Z', 'X') else int(fields[19])


class Session:
    """A process started as the leader of a session of its own
    (start_new_session), and every process it starts: told apart by number
    and start, so that ending them never signals a later process that was
    given one of their numbers, in another test or another run."""

    def __init__(self, process):
        self.process, self.since = process, started(process.pid)

    def members(self):
        """{pid: start} of the processes that are the leader's: its session,
        and while the leader has not been reaped its descendants too (a
        few start sessions of their own)."""
        running = {pid: row for pid, row in process_table().items()
                   if self.since is not None and row[2] >= self.since}
        found = {pid: start for pid, (_, session, start) in running.items()
                 if session == self.process.pid}
        if self.process.poll() is None:  # the number is still the leader's
            parents = {pid: parent for pid, (parent, _, _) in running.items()}
            found.update({pid: running[pid][2]
                          for pid in descendants(self.process.pid, parents) if pid in running})
        return found

    def signal(self, members, number):
        for pid, start in members.items():
            if started(pid) == start:
                try:
                    os.kill(pid, number)
                except ProcessLookupError:
                    pass

    def end(self, timeout=10):
        """Ends the leader and everything it started: asked, then killed
        after `timeout` seconds. Returns the numbers they had."""
        members = self.members()
        self.signal(members, signal.SIGTERM)

        def ended():
            self.process.poll()  # reaps the leader once it has ended
            return all(started(pid) != start for pid, start in members.items())
        try:
            wait_for('the processes of a session to end', ended, timeout)
        except Failure:
            self.signal(members, signal.SIGKILL)
        end(self.process, timeout)
        return set(members)


def command_of(pid):
    """A process's command line as a list, empty once it has gone."""
    try:
        with open(f'/proc/{pid}/cmdline', 'rb') as f:
            return f.read().decode(errors='replace').split('\0')
    except OSError:
        return []


def remove_stale_x_locks(family, before):
    """Removes the X11 lock files, and their sockets, whose owner has ended
    where the owner was one of the processes `family` or the lock was not
    among `before` (an XWayland that had already ended): a lock whose
    process has ended claims nothing."""
    for lock in glob.glob('/tmp/.X*-lock'):
        try:
            with open(lock) as f:
                owner = int(f.read().strip() or 0)
        except (OSError, ValueError):
            continue
        if (owner in family or lock not in before) and not os.path.exists(f'/proc/{owner}'):
            number = re.fullmatch(r'/tmp/\.X(\d+)-lock', lock).group(1)
            for made in (f'/tmp/.X11-unix/X{number}', lock):
                try:
                    os.remove(made)
                except FileNotFoundError:
                    pass
