# SPDX-License-Identifier: GPL-3.0-or-later
"""A fresh Wine prefix for the Windows tests: made, booted, driven by
command and torn down, seeing only the fonts it is shown, with the
registry and the folders a Windows program sees."""

import getpass
import os
import re
import shutil
import subprocess
import tempfile

from screen import still_picture
from waits import Failure, wait_for

# Wine's own fonts (Debian's fonts-wine): Tahoma, which has Arabic, MS Sans
# Serif and a few more, as a Windows machine has its own and not DejaVu.
WINE_FONTS = '/usr/share/wine/fonts'


class Wine:
    """A fresh Wine prefix on an X server, seeing the fonts of `fonts`, for
    the installer in the file `installer`."""

    def __init__(self, xserver, installer, fonts=WINE_FONTS, locale='C.UTF-8'):
        self.x = xserver
        self.installer_file = installer
        # The prefix, and beside it what its Wine is given.
        self.folder = tempfile.mkdtemp(prefix='tirvalo-wine-')
        self.prefix = os.path.join(self.folder, 'prefix')
        # No menu builder: it would put the installer's Start-menu entry into
        # the desktop menu of whoever runs the test. UTF-8, so that Arabic
        # letters on the command line reach Windows programs intact.
        # wineserver keeps its socket in a folder under TMPDIR: this one goes
        # with the prefix.
        temporary = os.path.join(self.folder, 'unix-tmp')
        os.mkdir(temporary)
        # Wine finds its fonts through fontconfig: shown this folder alone,
        # it sees none of this machine's, which could hide a missing glyph.
        config = os.path.join(self.folder, 'fonts.conf')
        with open(config, 'w') as f:
            f.write(f'<?xml version="1.0"?>\n<fontconfig><dir>{fonts}</dir>'
                    f'<cachedir>{self.folder}/fontconfig</cachedir></fontconfig>\n')
        # Wine's own error lines only: a failed step says why.
        self.env = dict(xserver.env(), WINEPREFIX=self.prefix, WINEDEBUG='-all,err+all',
                        WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d',
                        LANG=locale, LC_ALL=locale, TMPDIR=temporary, FONTCONFIG_FILE=config)
        # Windows' ANSI code page follows the locale; one other than C is
        # built beside the prefix, whatever locales this machine has.
        if locale != 'C.UTF-8':
            locales = os.path.join(self.folder, 'locale')
            os.mkdir(locales)
            language, _, charset = locale.partition('.')
            subprocess.run(['localedef', '-i', language, '-f', charset,
                            os.path.join(locales, locale)], check=True)
            self.env['LOCPATH'] = locales
        # A new prefix's first boot can time out on a busy machine, and Wine
        # then says only that it could not load kernel32.dll: once more, from
        # scratch, as a person would.
        try:
            booted = self.boot(check=False)
            if booted.returncode != 0:
                self.kill_server()
                shutil.rmtree(self.prefix, ignore_errors=True)
                self.boot()
            # Wine 8 plays Windows 7 unless told otherwise; Tirvalo needs 10.
            self.windows_version('win10')
        except BaseException:
            self.stop()
            raise

    def boot(self, check=True):
        """One session for the prefix's whole life, as a Windows machine stays
        up from step to step. Without it, Wine ends its session a few seconds
        after each command, and the next one boots it again (wineboot and its
        services) while it starts: a step may then meet a session half booted
        or half shut down. Five idle minutes outlast any pause between steps,
        and end a session a killed test left behind."""
        os.makedirs(self.prefix, exist_ok=True)
        # The command returns once the server listens; the server it leaves
        # running would hold captured output open.
        subprocess.run(['wineserver', '--persistent=300'], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return self.run('wineboot', '--init', timeout=120, check=check)

    def windows_version(self, version):
        self.run('winecfg', '/v', version, timeout=60)

    # Wine's start-up, before any Windows code runs, now and then finds the
    # address of its shared user data taken (address-space randomisation);
    # the program never started, so it is started again.
    NOT_STARTED = re.compile(r'virtual_alloc_first_teb|failed to map the shared user data')

    def run(self, *args, timeout=60, check=True, attempts=3):
        """`args`, waited for, and what they printed."""
        for _ in range(attempts):
            result = self._run_once(args, timeout)
            if result.returncode == 0 or not self.NOT_STARTED.search(result.stderr):
                break
        if check and result.returncode != 0:
            raise Failure(f'{" ".join(args)} failed ({result.returncode}): {result.stderr[-2000:]}')
        return result

    def _run_once(self, args, timeout):
        """Output goes through files: what a step starts and leaves running
        in the session (its desktop, the services) keeps the step's output
        open."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                finished = subprocess.run(list(args), env=self.env, stdout=out, stderr=err,
                                          timeout=timeout)
            except subprocess.TimeoutExpired:
                raise Failure(f'{" ".join(args)} did not finish within {timeout} s') from None
            printed = []
            for stream in (out, err):
                stream.seek(0)
                printed.append(stream.read().decode(errors='replace'))
        return subprocess.CompletedProcess(list(args), finished.returncode, *printed)

    @staticmethod
    def typed_line(folder, program, arguments):
        """`program` in `folder` with `arguments` as a person types them at a
        command prompt: wine would quote arguments with spaces, and NSIS reads
        /D= and _?= only unquoted. cd takes a folder with spaces unquoted."""
        return f'cd /d {folder} && {program} {arguments}'

    def typed(self, folder, program, arguments, timeout=120):
        return self.run('wine', 'cmd', '/c', self.typed_line(folder, program, arguments),
                        timeout=timeout, check=False)

    def installer(self):
        """The installer's folder and name, as Windows paths."""
        installer = self.run('winepath', '-w', os.path.abspath(self.installer_file)).stdout.strip()
        where, _, name = installer.rpartition('\\')
        return where, name

    def install_silently(self, folder=None, scope=''):
        """The installer, silently, into `folder` (else its default one) for
        `scope` (/AllUsers, /CurrentUser or the default): /D= must come
        last."""
        return self.typed(*self.installer(), f'{scope} /S' + (f' /D={folder}' if folder else ''))

    def spawn(self, *args):
        """`args` running on their own, not waited for, their output
        dropped."""
        return subprocess.Popen(list(args), env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    # Where a per-user install goes unless told otherwise, and the Start-menu
    # entry of a per-user install, as Windows paths.
    DEFAULT_FOLDER = r'C:\users\%s\AppData\Local\Programs\Tirvalo' % getpass.getuser()
    START_MENU_LINK = (r'C:\users\%s\AppData\Roaming\Microsoft\Windows\Start Menu\Programs'
                       r'\Tirvalo.lnk' % getpass.getuser())

    def temporary_files(self):
        """What Windows programs' temporary folder holds."""
        folder = self.unix_path(self.run('wine', 'cmd', '/c', 'echo %TEMP%').stdout.strip())
        return set(os.listdir(folder)) if os.path.isdir(folder) else set()

    def default_folder(self):
        return self.unix_path(self.DEFAULT_FOLDER)

    def unix_path(self, windows_path):
        return self.run('winepath', '-u', windows_path).stdout.strip()

    def registry(self, key):
        return self.run('wine', 'reg', 'query', key, check=False)

    def registry_values(self, key, missing_is_empty=False):
        """The string values of a key, read from an export: reg query's
        console output cannot carry Arabic letters. A key that is not there
        fails, or reads as no values when `missing_is_empty` (a key polled
        while an installer rewrites it)."""
        exported = os.path.join(self.prefix, 'export.reg')
        if self.run('wine', 'reg', 'export', key, 'C:\\export.reg', '/y',
                    check=not missing_is_empty).returncode != 0:
            return {}
        shutil.move(self.unix_path('C:\\export.reg'), exported)
        values = {}
        with open(exported, encoding='utf-16') as f:
            for line in f:
                name, _, value = line.strip().partition('=')
                if name.startswith('"') and value.startswith('"'):
                    values[name[1:-1]] = re.sub(r'\\(.)', r'\1', value[1:-1])
        return values

    def registered(self, key, value):
        """The command line an "Apps and features" entry registers (value
        UninstallString or QuietUninstallString), as typed in cmd: from the
        folder above the program's, so that a folder with spaces needs no
        quotes."""
        command = self.registry_values(key)[value]
        program, arguments = re.fullmatch(r'"(.+)" (.*)', command).groups()
        above, _, name = program.rpartition('\\')
        above, _, folder = above.rpartition('\\')
        return self.typed_line(above, f'{folder}\\{name}', arguments)

    def run_registered(self, key, value, timeout=120):
        return self.run('wine', 'cmd', '/c', self.registered(key, value), timeout=timeout,
                        check=False)

    def hold(self, windows_path):
        """`windows_path` held open by a Windows program, shared with no one,
        until the returned process's input is closed."""
        program = os.path.join(self.folder, 'hold_file.exe')
        if not os.path.exists(program):
            subprocess.run(['x86_64-w64-mingw32-gcc', '-municode', '-O2', '-o', program,
                            os.path.join(os.path.dirname(__file__), 'hold_file.c')], check=True)
        holder = subprocess.Popen(['wine', program, windows_path], env=self.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        if holder.stdout.readline().strip() != 'held':
            holder.kill()
            raise Failure(f'could not hold {windows_path}')
        return holder

    def kill_server(self):
        subprocess.run(['wineserver', '-k'], env=self.env, capture_output=True, timeout=30)

    def stop(self):
        self.kill_server()
        shutil.rmtree(self.folder, ignore_errors=True)


class Pages:
    """An installer's or uninstaller's windows on an X server, as a person
    meets them: each page waited for until drawn and photographed into
    `artifacts`, the message boxes over them, Return for the default
    button, and which side a page's lines and icon stand on."""

    def __init__(self, xserver, artifacts):
        self.x, self.artifacts = xserver, artifacts
        self.picture = None  # the last page photographed

    def page(self, caption, name, timeout=60, steady=0.5, replaces=None):
        """Waits for the installer's next page (or box) and photographs it."""
        try:
            window = self.x.window(f'^{caption} ?$', timeout)
        except Failure:
            shown = [self.x.name_of(w) for w in self.x.windows('.')]
            raise Failure(f'no window {caption!r}; the windows shown: {shown}') from None
        return window, self.photograph(window, name, steady, replaces)

    def photograph(self, window, name, steady=0.5, replaces=None):
        """Photographs `window` once it is drawn: unchanged for `steady`
        seconds, and unlike `replaces`, the picture of the page it follows
        in the same window (self.picture after each photograph). A blinking
        caret is no change."""
        self.picture = still_picture(self.x, f'{name} drawn', ['-window', str(window)],
                                     steady, unlike=replaces,
                                     tolerance=3 * 400,  # a caret is a few pixels
                                     timeout=60)
        path = os.path.join(self.artifacts, f'{name}.png')
        os.makedirs(self.artifacts, exist_ok=True)
        self.x.run('import', '-window', str(window), path)
        return path

    def box_over(self, window, caption, what):
        """The installer's or uninstaller's message box over its `window`: a
        window of the same name (Wine's own windows of that name are a few
        pixels wide)."""
        return wait_for(what, lambda: [
            w for w in self.x.windows(f'^{caption} ?$')
            if w != window and self.x.geometry(w)[2] > 100], 60)[0]

    def in_front(self, window):
        """Activates `window` until the window manager reports it active."""
        def active():
            self.x.xdotool('windowactivate', '--sync', window, check=False)
            return self.x.active() == window
        wait_for(f'the window {window} in front', active, 60)

    def next_page(self, window):
        self.x.focus(window)
        self.x.key('Return')

    def last_page(self, window, caption, name):
        """Return on a last page until its window goes. Under load Wine now
        and then takes a window's focus late and drops the key sent the
        moment it had it: the page stays, its button untouched. Only a page
        still shown is pressed again; one that stays after three presses is
        photographed and the windows shown listed."""
        pattern = f'^{caption} ?$'
        for _ in range(3):
            if window not in self.x.windows(pattern):
                break
            self.next_page(window)
            try:
                self.x.gone(pattern, 30)
                return
            except Failure:
                pass
        if not self.x.windows(pattern):
            return
        path = os.path.join(self.artifacts, f'{name}-stayed.png')
        self.x.screenshot(path)
        shown = [(self.x.name_of(w), self.x.geometry(w)) for w in self.x.windows('.')]
        raise Failure(f'the {name} page stayed after three Returns (seen in {path}); '
                      f'the windows shown: {shown}')

    @staticmethod
    def sides(language):
        """Where a line starts and where it ends."""
        return ('right', 'left') if language == 'arabic' else ('left', 'right')

    def header_icon_side(self, path):
        """Where the header's icon stands: the one thing in colour there."""
        return self.ink_side(path, '10000x50+0+0', colour=True)

    def ink_side(self, path, band='100%x25%+0+150', colour=False):
        """Which side of a page the ink in `band` (WIDTHxHEIGHT+LEFT+TOP)
        stands on: dark ink, or with `colour` coloured ink alone; None if
        there is none."""
        select = (['-colorspace', 'HSL', '-channel', 'G', '-separate', '-threshold', '30%']
                  if colour else ['-threshold', '50%', '-negate'])
        # ImageMagick's %@ is the box around the ink: WIDTHxHEIGHT+LEFT+TOP.
        out = self.x.run('convert', path, '-crop', band, '+repage', *select,
                         '-format', '%[fx:w] %@', 'info:')
        width, box = out.split()
        ink = re.fullmatch(r'(\d+)x\d+\+(\d+)\+\d+', box)
        if int(ink.group(1)) == 0:
            return None
        middle = int(ink.group(2)) + int(ink.group(1)) / 2
        return 'right' if middle > int(width) / 2 else 'left'
