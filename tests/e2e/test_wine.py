# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows build under Wine, as a Windows user meets it: the installer
installs silently into a fresh Wine prefix, the installed program shows its
window on an X server with a window manager, answers, reports missing
answers, gives a verdict in red and says farewell, and the uninstaller takes
it all away again. The Windows test programs run under Wine too.

Every step has a time-out: a Qt fatal error under Wine opens a modal box and
would otherwise wait for ever."""

import getpass
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import (DIAGNOSE, dismiss_farewell, Failure, Program, WindowManager, XServer, option_point, pixels,
                     red_pixels, wait_for)
from texts import CAPTION as TITLE, INCOMPLETE_TITLE

WINDOWS = os.environ.get('TIRVALO_WINDOWS_BUILD', 'build-windows')
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'wine-artifacts')
VERSION = os.environ.get('TIRVALO_VERSION', '1.0.0')
INSTALLER = os.path.join(WINDOWS, 'out', f'tirvalo-{VERSION}-setup.exe')
UNINSTALL_KEY = r'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tirvalo'


class Wine:
    """A fresh Wine prefix on an X server."""

    def __init__(self, xserver):
        self.x = xserver
        self.prefix = tempfile.mkdtemp(prefix='tirvalo-wine-')
        self.env = dict(xserver.env(), WINEPREFIX=self.prefix, WINEDEBUG='-all',
                        WINEDLLOVERRIDES='mscoree,mshtml=')
        self.run('wineboot', '--init', timeout=120)

    def run(self, *args, timeout=60, check=True):
        try:
            result = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                                    timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f'{" ".join(args)} did not finish within {timeout} s') from None
        if check and result.returncode != 0:
            raise Failure(f'{" ".join(args)} failed ({result.returncode}): {result.stderr[-2000:]}')
        return result

    def unix_path(self, windows_path):
        return self.run('winepath', '-u', windows_path).stdout.strip()

    def registry(self, key):
        return self.run('wine', 'reg', 'query', key, check=False)

    def stop(self):
        subprocess.run(['wineserver', '-k'], env=self.env, capture_output=True, timeout=30)
        shutil.rmtree(self.prefix, ignore_errors=True)


class WindowsBuild(unittest.TestCase):
    def setUp(self):
        if not os.path.exists(INSTALLER):
            self.fail(f'{INSTALLER} is missing: run make windows first')
        self.x = XServer()
        self.addCleanup(self.x.stop)
        self.addCleanup(WindowManager(self.x, 'openbox').stop)
        self.wine = Wine(self.x)
        self.addCleanup(self.wine.stop)

    def shot(self, name):
        path = os.path.join(ARTIFACTS, f'{name}.png')
        self.x.screenshot(path)
        return path

    def test_install_use_and_uninstall(self):
        self.wine.run('wine', INSTALLER, '/S', timeout=120)
        folder = self.wine.unix_path(r'C:\users\%s\AppData\Local\Programs\Tirvalo' %
                                     getpass.getuser())
        exe = os.path.join(folder, 'tirvalo.exe')
        for part in ('tirvalo.exe', 'uninstall.exe', 'LICENSE.txt', 'fonts/KacstNaskh.ttf',
                     'fonts/DejaVuSansCondensed.ttf', 'fonts/DejaVu-LICENSE.txt',
                     'fonts/KacstNaskh-LICENSE.txt', 'translations/qtbase_ar.qm'):
            self.assertTrue(os.path.exists(os.path.join(folder, part)), part)
        menu = self.wine.unix_path(r'C:\users\%s\AppData\Roaming\Microsoft\Windows\Start Menu'
                                   r'\Programs\Tirvalo.lnk' % getpass.getuser())
        self.assertTrue(os.path.exists(menu), 'no Start-menu entry')
        listed = self.wine.registry(UNINSTALL_KEY).stdout
        self.assertIn('DisplayName    REG_SZ    Tirvalo', listed)
        self.assertIn('uninstall.exe', listed)

        app = Program(exe, self.x, prefix=('wine',), env=self.wine.env, accessible=False)
        self.addCleanup(app.kill)
        self.assertEqual(self.x.name_of(app.main), TITLE)
        self.assertEqual(self.x.geometry(app.main)[2:], (792, 573))
        self.shot('fresh')

        # A click answers: item 1's "always" mark gets its dot.
        app.click_twips(*option_point(1, 3))
        left, top = option_point(1, 3)
        x, y = app.at(left - 120, top - 180)
        wait_for('the chosen mark', lambda: any(
            c == 0x000000 for c in pixels(self.x, x, y, 16, 25).values()))

        # Diagnose with items open: the incomplete-answers box.
        app.click_twips(*DIAGNOSE)
        box = self.x.window(INCOMPLETE_TITLE, timeout=30)
        self.shot('incomplete')
        self.x.focus(box)
        self.x.key('Return')
        self.x.gone(INCOMPLETE_TITLE)

        # Every item "never" (20): good health, in red.
        for item in range(20):
            app.click_twips(*option_point(item, 1))
        app.click_twips(*DIAGNOSE)
        wait_for('the verdict in red', lambda: red_pixels(self.x, app) > 50, 30)
        beside = self.shot('verdict')
        linux = os.environ.get('TIRVALO_LINUX_SHOT')
        if linux and os.path.exists(linux):
            self.x.run('convert', linux, beside, '+append',
                       os.path.join(ARTIFACTS, 'linux-and-wine.png'))

        # Esc: the farewell box; OK ends the program with 0.
        self.x.focus(app.main)
        self.x.key('Escape')
        self.assertEqual(
            dismiss_farewell(self.x, app, 30, before=lambda _box: self.shot('farewell')), 0)

        self.wine.run('wine', os.path.join(folder, 'uninstall.exe'), '/S', timeout=120)
        # The uninstaller copies itself away and finishes in the background.
        wait_for('the program folder removed', lambda: not os.path.exists(exe), 60)
        self.assertFalse(os.path.exists(menu))
        self.assertNotEqual(self.wine.registry(UNINSTALL_KEY).returncode, 0)

    def test_windows_test_programs_pass(self):
        # With the fonts and Qt's strings beside them, as the installer lays out.
        here = tempfile.mkdtemp(prefix='tirvalo-wine-tests-')
        self.addCleanup(shutil.rmtree, here, True)
        for folder in ('fonts', 'translations'):
            shutil.copytree(os.path.join(WINDOWS, 'stage', folder), os.path.join(here, folder))
        for name in ('tst_questionnaire', 'tst_forms'):
            with self.subTest(name):
                shutil.copy(os.path.join(WINDOWS, f'{name}.exe'), here)
                log = os.path.join(here, f'{name}.txt')
                result = self.wine.run('wine', os.path.join(here, f'{name}.exe'), '-o',
                                       f'{log},txt', timeout=180, check=False)
                with open(log, encoding='utf-8', errors='replace') as f:
                    report = f.read()
                self.assertEqual(result.returncode, 0, report[-3000:])
                self.assertRegex(report, r'Totals: \d+ passed, 0 failed')


if __name__ == '__main__':
    unittest.main(verbosity=2)
