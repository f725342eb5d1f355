# SPDX-License-Identifier: GPL-3.0-or-later
"""The program answers --help and --version and takes no other argument, and
says so; without a usable display or platform plugin, without the font
files it draws with or any Arabic font, or with a scale factor it cannot
use, it says that instead. None of it ends in a crash
or a hang."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import main, Program, without_folders, without_wayland_plugin
from layout import MAIN_SIZE
from waits import wait_for
from xserver import WindowManager, XServer

BINARY = os.environ['TIRVALO_BINARY']
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'command-line-artifacts')
NOTO = '/usr/share/fonts/truetype/noto'
DEJAVU = '/usr/share/fonts/truetype/dejavu'
FONTS_UNREADABLE = "tirvalo: the fonts Tirvalo's texts are laid out in cannot be read"
NO_ARABIC = 'No installed font can show Arabic'


def fontconfig_of(folder, *fonts):
    """A fontconfig configuration in `folder` that sees `fonts` alone,
    copied there (their own folders may be hidden from the program)."""
    for font in fonts:
        shutil.copy(font, folder)
    config = os.path.join(folder, 'fonts.conf')
    with open(config, 'w') as f:
        f.write(f'<?xml version="1.0"?>\n<fontconfig><dir>{folder}</dir>'
                f'<cachedir>{folder}/cache</cachedir></fontconfig>\n')
    return config


def run(args=(), binary=BINARY, **env):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM')}
    environment.update(env)
    return subprocess.run([binary, *args], env=environment, capture_output=True, text=True,
                          timeout=30)


class CommandLine(unittest.TestCase):
    def check(self, result, code, message):
        self.assertEqual(result.returncode, code, result.stderr)  # a signal would be negative
        self.assertIn(message, result.stderr)
        self.assertEqual(result.stdout, '')

    def test_arguments_are_refused(self):
        cases = [['answers.txt'], ['-platform', 'offscreen'], ['-style', 'fusion'],
                 ['--unknown-qt-option'], ['', 'x'], ['--help', '--version'], ['-h'],
                 ['--version=2']]
        for args in cases:
            with self.subTest(args=args):
                self.check(run(args, QT_QPA_PLATFORM='offscreen'), 2,
                           'tirvalo: takes no command-line arguments')

    def test_refused_argument_shown_harmlessly(self):
        # Control characters are shown escaped, never sent to the terminal,
        # where they could clear the screen or move the cursor; other text as
        # it is.
        cases = [('\x1b[2J', '\\x1b[2J'), ('\u009b2J', '\\u009b2J'),
                 ('a\tb\x7f', 'a\\x09b\\x7f'), ('back\\slash', 'back\\\\slash'),
                 ('تيرفالو', 'تيرفالو')]
        for argument, shown in cases:
            with self.subTest(argument=argument):
                result = run([argument], QT_QPA_PLATFORM='offscreen')
                self.check(result, 2, f'(got "{shown}").\n')
                self.assertFalse([c for c in result.stderr if c < ' ' and c != '\n'
                                  or '\x7f' <= c <= '\x9f'], result.stderr)

    def test_help_and_version(self):
        # Answered without a display, and no window is opened for them.
        help_ = run(['--help'])
        self.assertEqual((help_.returncode, help_.stderr), (0, ''))
        self.assertTrue(help_.stdout.startswith('Usage: tirvalo [--help | --version]\n'))
        self.assertIn('takes no\nother arguments', help_.stdout)
        version = run(['--version'])
        self.assertEqual((version.returncode, version.stderr), (0, ''))
        self.assertRegex(version.stdout, r'^tirvalo \d+\.\d+\.\d+\n$')
        self.assertEqual(version.stdout, f'tirvalo {os.environ["TIRVALO_VERSION"]}\n')

    def test_no_display(self):
        self.check(run(), 1, 'tirvalo: no display to open the window on')

    def test_unreachable_display(self):
        # A display number no X server listens on.
        self.check(run(DISPLAY=':65000'), 1, 'tirvalo: cannot open its window')

    def test_unknown_platform(self):
        self.check(run(QT_QPA_PLATFORM='no-such-platform'), 1,
                   'tirvalo: cannot open its window: Qt\'s platform plugin "no-such-platform" '
                   'is not installed.')

    def test_missing_wayland_plugin(self):
        # On a Wayland desktop without XWayland, as installed without
        # qt6-wayland; whether by choice or by default, the same words.
        with without_wayland_plugin(BINARY) as binary:
            for env in ({'QT_QPA_PLATFORM': 'wayland'}, {}):
                with self.subTest(env=env):
                    self.check(run(binary=binary, WAYLAND_DISPLAY='wayland-0', **env), 1,
                               'tirvalo: cannot open its window: Qt\'s platform plugin '
                               '"wayland" is not installed (Debian package qt6-wayland).')

    def test_no_arabic_font(self):
        # Neither the faces nor any other font with Arabic.
        with tempfile.TemporaryDirectory() as empty:
            without = started(without_folders(NOTO, DEJAVU),
                              FONTCONFIG_FILE=fontconfig_of(empty))
        self.assertEqual(without.count(FONTS_UNREADABLE), 1, without)
        self.assertEqual(without.count(NO_ARABIC), 1, without)
        self.assertIn('on Debian, fonts-noto-core.', without)
        self.assertNotIn('tirvalo:', started())


class UnusableScaleFactor(unittest.TestCase):
    def test_refused_and_the_window_shown_at_the_desktops_scale(self):
        # Under a window manager: a negative factor crashed Qt there, zero or
        # a tiny one left it idle with no window, and one below 1 drew the
        # controls at full size in a shrunk window, cut off.
        x = XServer()
        self.addCleanup(x.stop)
        manager = WindowManager(x)
        self.addCleanup(manager.stop)
        cases = [('QT_SCALE_FACTOR', '-1'), ('QT_SCALE_FACTOR', '0'),
                 ('QT_SCALE_FACTOR', 'nan'), ('QT_SCALE_FACTOR', 'inf'),
                 ('QT_SCALE_FACTOR', '1e-9'), ('QT_SCALE_FACTOR', '0.75'),
                 ('QT_SCALE_FACTOR', '1000'),
                 ('QT_SCALE_FACTOR', 'two'), ('QT_SCREEN_SCALE_FACTORS', 'screen=-1'),
                 ('QT_SCREEN_SCALE_FACTORS', '1;0')]
        def shown(env):
            """The main window's size, and what the program said."""
            program = Program(BINARY, x, env=env, accessible=False)
            size = x.geometry(program.main)[2:]
            program.kill()
            return size, program.output[1]

        for name, value in cases:
            with self.subTest(name=name, value=value):
                size, said = shown({name: value})
                self.assertEqual(size, MAIN_SIZE)
                self.assertIn(f'tirvalo: ignoring {name}="{value}": a scale factor must be a '
                              f'number from 1 to 5. The window follows the desktop\'s own '
                              f'scale.\n', said)
        # A factor in range is the person's to choose, and taken as it is.
        size, said = shown({'QT_SCALE_FACTOR': '1.5'})
        self.assertEqual(size, tuple(round(side * 1.5) for side in MAIN_SIZE))
        self.assertNotIn('ignoring', said)


class LostDisplay(unittest.TestCase):
    def test_the_program_ends_when_its_display_goes(self):
        # The X server ends under the open window, as when a session is
        # killed: Qt ends the program with 1, and (in the sanitizer build)
        # LeakSanitizer finds nothing of the program's own left.
        x = XServer()
        self.addCleanup(x.stop)
        program = Program(BINARY, x, accessible=False)
        self.addCleanup(program.kill)
        x.process.kill()
        x.process.wait()
        self.assertEqual(program.wait(30), 1, program.output[1])
        self.assertIn('The X11 connection broke', program.output[1])
        self.assertNotIn('LeakSanitizer', program.output[1])


class FontsMissingOnADesktop(unittest.TestCase):
    """Someone who started the program from a menu sees what is missing of
    the fonts in a box, before the window, which then opens all the same."""

    def box_then_window(self, hidden, *fonts):
        with tempfile.TemporaryDirectory() as folder:
            config = fontconfig_of(folder, *fonts)
            x = XServer()
            self.addCleanup(x.stop)
            program = Program(BINARY, x, prefix=without_folders(*hidden),
                              env={'FONTCONFIG_FILE': config}, accessible=False)
            self.addCleanup(program.kill)
            self.assertEqual(x.name_of(program.main), 'Tirvalo')  # the box, not the window
            self.assertEqual(x.windows('^ +Tirvalo '), [])  # which waits for OK
            name = os.path.basename(hidden[-1])
            x.screenshot(os.path.join(ARTIFACTS, f'without-{name}-box.png'))
            x.focus(program.main)
            x.key('Return')
            x.window('^ +Tirvalo ', 30)
            x.screenshot(os.path.join(ARTIFACTS, f'without-{name}-window.png'))
            program.kill()
            return program.output[1]

    def test_without_the_noto_faces(self):
        # DejaVu Sans the only Arabic font: the box names Noto's files and
        # package; the window's texts then fit (texts_without_faces).
        said = self.box_then_window([NOTO], os.path.join(DEJAVU, 'DejaVuSans.ttf'),
                                    os.path.join(DEJAVU, 'DejaVuSansCondensed.ttf'),
                                    os.path.join(DEJAVU, 'DejaVuSansCondensed-Bold.ttf'))
        self.assertEqual(said.count(FONTS_UNREADABLE), 1, said)
        self.assertIn(f'({NOTO}/NotoSansArabic-Regular.ttf, {NOTO}/NotoSansArabic-Bold.ttf, '
                      f'{NOTO}/NotoKufiArabic-Bold.ttf)', said)
        self.assertIn('On Debian, install fonts-noto-core again.', said)
        self.assertNotIn(NO_ARABIC, said)

    def test_without_any_arabic_font(self):
        # DejaVu Serif alone, which has no Arabic.
        said = self.box_then_window([NOTO, DEJAVU], os.path.join(DEJAVU, 'DejaVuSerif.ttf'))
        self.assertEqual(said.count(FONTS_UNREADABLE), 1, said)
        self.assertEqual(said.count(NO_ARABIC), 1, said)


def started(prefix=(), **env):
    """What the program says on standard error until its first window (the
    main window, or a box before it) shows."""
    x = XServer()
    try:
        with tempfile.TemporaryFile('w+') as err:
            process = subprocess.Popen([*prefix, BINARY], env=dict(x.env(), **env),
                                       stdout=subprocess.DEVNULL, stderr=err, text=True)
            try:
                wait_for('a window', lambda: process.poll() is not None or x.windows('Tirvalo'),
                         60)
                still_running = process.poll() is None
            finally:
                process.kill()
                process.wait()
            err.seek(0)
            said = err.read()
    finally:
        x.stop()
    assert still_running, f'the program ended early: {said}'
    return said


if __name__ == '__main__':
    # A session of its own: the window manager and the program write to
    # HOME and XDG_RUNTIME_DIR.
    main('the command-line tests')
