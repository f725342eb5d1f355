# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows build under Wine, as a Windows user meets it: the installer
installs silently into a fresh Wine prefix, the installed program shows its
window on an X server with a window manager, answers, reports missing
answers, gives a verdict in red and says farewell, and the uninstaller takes
it all away again. The installer and uninstaller are clicked through too,
page by page, in Arabic and in English. The Windows test programs run under
Wine as well.

Every step has a time-out: a Qt fatal error under Wine opens a modal box and
would otherwise wait for ever."""

import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

from harness import dismiss_farewell, main, Program
from layout import DIAGNOSE, MAIN_SIZE, option_point
from screen import pixels, red_pixels
from waits import end, wait_for
from xserver import WindowManager, XServer
from texts import CAPTION as TITLE, FAREWELL_TITLE, INCOMPLETE_TITLE
from wine import Pages, Wine

HERE = os.path.dirname(os.path.abspath(__file__))
WINDOWS = os.environ.get('TIRVALO_WINDOWS_BUILD', 'build-windows')
LINUX_BINARY = os.environ.get('TIRVALO_BINARY', 'build/app/tirvalo')
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'wine-artifacts')
VERSION = os.environ.get('TIRVALO_VERSION', '1.0.0')
INSTALLER = os.path.join(WINDOWS, 'out', f'tirvalo-{VERSION}-setup.exe')
UNINSTALL_KEY = r'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tirvalo'
MACHINE_KEY = UNINSTALL_KEY.replace('HKCU', 'HKLM', 1)
# A folder of the person's choosing, with a space and Arabic letters.
CUSTOM_FOLDER = 'C:\\Tirvalo Test\\تيرفالو'


def link_items(path):
    """The item list of a shortcut (.lnk), by which Windows finds its target:
    each folder's and the file's long name is there in UTF-16."""
    with open(path, 'rb') as f:
        link = f.read()
    has_items = struct.unpack_from('<I', link, 0x14)[0] & 1
    size = struct.unpack_from('<H', link, 0x4C)[0] if has_items else 0
    return link[0x4E:0x4E + size]


def unmatched_ink(image, other):
    """Pixels of ink (darker than 40 % grey) in `image` with no ink in `other`
    within a pixel; there, anything darker than 55 % grey counts, as the two
    may shade the same stroke a little differently."""
    def convert(*args):
        return subprocess.run(['convert', *args], capture_output=True, text=True,
                              check=True).stdout
    def ink(darker_than):
        return ['-colorspace', 'gray', '-threshold', darker_than, '-negate']
    with tempfile.TemporaryDirectory() as here:
        mine, away = os.path.join(here, 'ink.png'), os.path.join(here, 'away.png')
        convert(image, *ink('40%'), mine)
        convert(other, *ink('55%'), '-morphology', 'Dilate', 'Square:1', '-negate', away)
        return int(convert(mine, away, '-compose', 'Darken', '-composite', '-format',
                           '%[fx:round(mean*w*h)]', 'info:'))


class WindowsBuild(unittest.TestCase):
    def setUp(self):
        if not os.path.exists(INSTALLER):
            self.fail(f'{INSTALLER} is missing: run make windows first')
        self.x = XServer()
        self.addCleanup(self.x.stop)
        self.addCleanup(WindowManager(self.x, 'openbox').stop)
        self.wine = Wine(self.x, INSTALLER)
        self.addCleanup(self.wine.stop)
        self.pages = Pages(self.x, ARTIFACTS)

    def shot(self, name):
        path = os.path.join(ARTIFACTS, f'{name}.png')
        self.x.screenshot(path)
        return path

    def client_area(self, app, name):
        """The main window's client area, cut from a screenshot."""
        x, y = app.origin
        path = os.path.join(ARTIFACTS, f'{name}-client.png')
        width, height = MAIN_SIZE
        self.x.run('convert', self.shot(name), '-crop', f'{width}x{height}+{x}+{y}', '+repage',
                   path)
        return path

    def install(self):
        """Installed silently into the custom folder: its folder on Linux."""
        installed = self.wine.install_silently(CUSTOM_FOLDER)
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        return self.wine.unix_path(CUSTOM_FOLDER)

    def start(self, folder):
        app = Program(os.path.join(folder, 'tirvalo.exe'), self.x, prefix=('wine',),
                      env=self.wine.env, accessible=False)
        self.addCleanup(app.kill)
        return app

    def farewell(self, app):
        # Esc: the farewell box; OK ends the program with 0.
        self.x.focus(app.main)
        self.x.key('Escape')
        self.assertEqual(
            dismiss_farewell(self.x, app, 30, before=lambda _box: self.shot('farewell')), 0)

    def test_install_reinstall_and_uninstall(self):
        temporary = self.wine.temporary_files()
        folder = self.install()
        self.assertTrue(os.path.isdir(folder))
        values = self.wine.registry_values(UNINSTALL_KEY)
        self.assertEqual(values['InstallLocation'], CUSTOM_FOLDER)
        self.assertEqual(values['InstallMode'], 'CurrentUser')
        self.assertIn('Language', values)
        # "Apps and features" shows its icon and runs its uninstaller from there.
        self.assertEqual(values['DisplayIcon'], CUSTOM_FOLDER + '\\tirvalo.exe')
        self.assertEqual(values['UninstallString'],
                         f'"{CUSTOM_FOLDER}\\uninstall.exe" /CurrentUser')
        for part in ('tirvalo.exe', 'uninstall.exe', 'uninstall.dat', 'LICENSE.txt',
                     'fonts/Noto-LICENSE.txt', 'fonts/DejaVu-LICENSE.txt',
                     'translations/qtbase_ar.qm'):
            self.assertTrue(os.path.exists(os.path.join(folder, part)), part)
        menu = self.wine.unix_path(Wine.START_MENU_LINK)
        self.assertTrue(os.path.exists(menu), 'no Start-menu entry')
        # Its target, Arabic letters and all, whatever the code page: Wine
        # writes its own link information beside it in the ANSI code page,
        # here without Arabic letters ("???????"), so Wine cannot start it
        # from this folder (test_start_menu_entry_under_an_arabic_code_page).
        items, found = link_items(menu), 0
        for name in (*CUSTOM_FOLDER.split('\\')[1:], 'tirvalo.exe'):
            found = items.find(name.encode('utf-16-le'), found)
            self.assertGreaterEqual(found, 0, f'{name} is not in the Start-menu entry')
        listed = self.wine.registry(UNINSTALL_KEY).stdout
        self.assertIn('DisplayName    REG_SZ    Tirvalo', listed)
        self.assertIn('uninstall.exe', listed)

        # A reinstall upgrades the install in its own folder.
        self.wine.run('wine', INSTALLER, '/S', timeout=120)
        self.assertFalse(os.path.exists(self.wine.default_folder()),
                         'the reinstall forgot the folder')
        self.assertEqual(self.wine.registry_values(UNINSTALL_KEY)['InstallLocation'], CUSTOM_FOLDER)

        # Started without _?=, the uninstaller still ends only once it has
        # removed everything, and says so with 0.
        self.wine.run('wine', os.path.join(folder, 'uninstall.exe'), '/S', timeout=120)
        self.assertNotEqual(self.wine.registry(UNINSTALL_KEY).returncode, 0)
        self.assertFalse(os.path.exists(menu))
        self.assertGone(CUSTOM_FOLDER)
        # The copies of the uninstaller in the temporary folder go too.
        wait_for('the temporary folder as it was',
                 lambda: self.wine.temporary_files() <= temporary, 30)
        # No desktop entry left in the session's home by Wine's menu builder.
        entries = [os.path.join(d, f) for d, _, files in os.walk(os.environ['HOME'])
                   for f in files if f.endswith('.desktop')]
        self.assertEqual(entries, [])

    def test_the_installed_program(self):
        folder = self.install()
        # The Linux window first, on the same display, to hold the Windows
        # one against.
        linux = Program(LINUX_BINARY, self.x, accessible=False)
        linux_area = self.client_area(linux, 'linux-fresh')
        linux.kill()

        app = self.start(folder)
        self.assertEqual(self.x.name_of(app.main), TITLE)
        self.assertEqual(self.x.geometry(app.main)[2:], MAIN_SIZE)
        # The same window as on Linux, drawn from the faces inside the
        # program: every stroke of ink of either stands within a pixel of
        # one of the other. A letter lost or cut off leaves about ten pixels
        # of ink unmatched.
        self.assertSameInk(linux_area, self.client_area(app, 'fresh'))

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
        # For people to compare, where the desktop test has taken its shot
        # (which may still be being written: no failure of this test).
        linux = os.environ.get('TIRVALO_LINUX_SHOT')
        if linux and os.path.exists(linux):
            self.x.run('convert', linux, beside, '+append',
                       os.path.join(ARTIFACTS, 'linux-and-wine.png'), check=False)
        self.farewell(app)

    def test_a_running_program_is_left_alone(self):
        folder = self.install()
        app = self.start(folder)
        # While it runs, neither the uninstaller nor a reinstall touches it:
        # silently they give up with exit code 2 and remove nothing.
        uninstall = os.path.join(folder, 'uninstall.exe')
        refused = self.wine.run('wine', uninstall, '/S', timeout=120, check=False)
        self.assertEqual(refused.returncode, 2, refused.stderr[-2000:])
        refused = self.wine.run('wine', INSTALLER, '/S', timeout=120, check=False)
        self.assertEqual(refused.returncode, 2, refused.stderr[-2000:])
        for part in ('tirvalo.exe', 'uninstall.exe', 'fonts/Noto-LICENSE.txt'):
            self.assertTrue(os.path.exists(os.path.join(folder, part)), part)
        self.assertEqual(self.wine.registry(UNINSTALL_KEY).returncode, 0)
        self.farewell(app)

    def test_installer_and_uninstaller_pages(self):
        # Clicked through as a person does, once in each language: every page
        # photographed, the scope page laid out in the language's direction,
        # and the uninstaller in the language chosen at install.
        for language, down, caption, uninstall_caption in (
                ('arabic', 1, 'تنصيب Tirvalo', 'إزالة Tirvalo'),
                ('english', 0, 'Tirvalo Setup', 'Tirvalo Uninstall')):
            with self.subTest(language):
                self.walk_installer(language, down, caption)
                if language == 'arabic':
                    self.refuse_then_retry(uninstall_caption)
                else:
                    self.uninstall_by_hand(language, uninstall_caption)

    def walk_installer(self, language, down, caption):
        self.addCleanup(end, self.wine.spawn('wine', INSTALLER))
        chooser = self.x.window('^Installer Language$', 60)
        self.x.focus(chooser)
        self.x.key(*['Down'] * down, 'Return')
        # Welcome, licence (Agree), scope, folder (Install), finish.
        line_start, line_end = Pages.sides(language)
        self.pages.picture = None
        for name in ('welcome', 'licence', 'scope', 'folder'):
            window, path = self.pages.page(caption, f'installer-{language}-{name}',
                                           replaces=self.pages.picture)
            if name == 'scope':
                self.assertEqual(self.pages.ink_side(path), line_start)
            if name != 'welcome':  # a page with a header
                self.assertEqual(self.pages.header_icon_side(path), line_end, name)
            self.pages.next_page(window)
        # The files page moves on to the finish page by itself once done.
        wait_for('the install', lambda: self.wine.registry(UNINSTALL_KEY).returncode == 0, 120)
        window, _ = self.pages.page(caption, f'installer-{language}-finish', steady=1.5,
                                    replaces=self.pages.picture)
        self.pages.last_page(window, caption, f'installer-{language}-finish')  # "Run Tirvalo" ticked
        self.x.window(f'^{re.escape(TITLE)}$', 60)

    def close_program(self):
        main = self.x.window(f'^{re.escape(TITLE)}$')
        # Brought to the front through the window manager, as a click on it
        # would: the installer's box is in front of it.
        self.pages.in_front(main)
        self.x.key('Escape')
        box = self.x.window(FAREWELL_TITLE, 30)
        self.x.focus(box)
        self.x.key('Return')
        self.x.gone(f'^{re.escape(TITLE)}$')

    def refuse_then_retry(self, caption):
        folder, where = self.wine.default_folder(), Wine.DEFAULT_FOLDER
        # Tirvalo runs (the finish page started it): the uninstaller asks to
        # close it; Cancel gives up with exit code 2, removing nothing.
        refusing = self.wine.spawn('wine', 'cmd', '/c',
                                   Wine.typed_line(where, 'uninstall.exe', ''))
        self.addCleanup(end, refusing)
        box, _ = self.pages.page(caption, 'uninstaller-arabic-running')
        self.x.focus(box)
        self.x.key('Escape')
        self.assertEqual(refusing.wait(60), 2)
        self.assertTrue(os.path.exists(os.path.join(folder, 'tirvalo.exe')))

        # Asked again, the person closes Tirvalo and chooses Retry: the
        # uninstaller goes on, in Arabic, and takes everything away.
        self.addCleanup(end, self.wine.spawn('wine', os.path.join(folder, 'uninstall.exe')))
        box, _ = self.pages.page(caption, 'uninstaller-arabic-running-again')
        self.close_program()
        self.pages.next_page(box)  # Retry, the default
        self.finish_uninstall('arabic', caption)

    def uninstall_by_hand(self, language, caption):
        self.close_program()
        # Opened again from its Start-menu entry, as a person would.
        starting = self.wine.spawn('wine', 'start', Wine.START_MENU_LINK)
        self.addCleanup(end, starting)
        self.x.window(f'^{re.escape(TITLE)}$', 60)
        self.assertEqual(starting.wait(30), 0)
        self.close_program()
        uninstall = os.path.join(self.wine.default_folder(), 'uninstall.exe')
        self.addCleanup(end, self.wine.spawn('wine', uninstall))
        self.finish_uninstall(language, caption)

    def finish_uninstall(self, language, caption):
        folder = self.wine.default_folder()
        window, path = self.pages.page(caption, f'uninstaller-{language}-confirm')
        self.assertEqual(self.pages.header_icon_side(path), Pages.sides(language)[1])
        self.pages.next_page(window)  # Uninstall
        window, _ = self.pages.page(caption, f'uninstaller-{language}-done', timeout=120,
                                    steady=1.5, replaces=self.pages.picture)
        self.pages.last_page(window, caption, f'uninstaller-{language}-done')  # Close
        wait_for('the program folder removed', lambda: not os.path.exists(folder), 60)
        self.assertNotEqual(self.wine.registry(UNINSTALL_KEY).returncode, 0)

    # What the installer puts in an install folder (beside the fonts).
    INSTALLED = ('tirvalo.exe', 'uninstall.exe', 'uninstall.dat', 'LICENSE.txt',
                 'fonts/Noto-LICENSE.txt', 'translations/qtbase_ar.qm')

    def assertInstalled(self, windows_folder, installed=True):
        folder = self.wine.unix_path(windows_folder)
        for part in self.INSTALLED:
            self.assertEqual(os.path.exists(os.path.join(folder, part)), installed,
                             f'{windows_folder}: {part}')

    def assertGone(self, windows_folder):
        # uninstall.exe, and the folder it stands in, go the moment it has
        # ended: a copy of the uninstaller waits for it.
        folder = self.wine.unix_path(windows_folder)
        wait_for(f'{windows_folder} removed', lambda: not os.path.exists(folder), 30)

    def test_each_uninstaller_removes_its_own_install(self):
        wine = self.wine
        # For the machine in Program Files, and for this user in a folder of
        # their own.
        machine = r'C:\Program Files\Tirvalo'
        done = wine.install_silently(scope='/AllUsers')
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        self.assertEqual(wine.registry_values(MACHINE_KEY)['InstallLocation'], machine)
        # (Unasked, a reinstall would take the scope of the install there is.)
        self.assertEqual(wine.install_silently(CUSTOM_FOLDER, '/CurrentUser').returncode, 0)

        # Installed for this user again, into another folder: the install
        # moves there, and the first folder goes, all of it.
        moved = CUSTOM_FOLDER + '2'
        self.assertEqual(wine.install_silently(moved, '/CurrentUser').returncode, 0)
        self.assertGone(CUSTOM_FOLDER)
        self.assertInstalled(moved)
        values = wine.registry_values(UNINSTALL_KEY)
        self.assertEqual(values['InstallLocation'], moved)
        self.assertEqual(values['QuietUninstallString'],
                         f'"{moved}\\uninstall.exe" /CurrentUser /S')
        self.assertEqual(wine.registry_values(MACHINE_KEY)['InstallLocation'], machine)

        # A complete copy that no entry records (as an older installer left
        # behind): its uninstaller removes that folder and nothing else,
        # told its folder with _?= as older entries did.
        stale = r'C:\Stale'
        shutil.copytree(wine.unix_path(moved), wine.unix_path(stale))
        done = wine.typed('C:\\', r'Stale\uninstall.exe', f'/S _?={stale}')
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        self.assertGone(stale)
        self.assertInstalled(moved)
        self.assertTrue(os.path.exists(wine.unix_path(Wine.START_MENU_LINK)))
        self.assertEqual(wine.registry_values(UNINSTALL_KEY)['InstallLocation'], moved)

        # The machine's uninstaller removes the machine's install alone,
        # whichever scope it is told, and says so with 0.
        done = wine.typed(r'C:\Program Files', r'Tirvalo\uninstall.exe', '/CurrentUser /S')
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        wait_for('the machine install removed',
                 lambda: not os.path.exists(wine.unix_path(machine)), 60)
        self.assertNotEqual(wine.registry(MACHINE_KEY).returncode, 0)
        self.assertInstalled(moved)
        self.assertTrue(os.path.exists(wine.unix_path(Wine.START_MENU_LINK)))
        self.assertEqual(wine.registry_values(UNINSTALL_KEY)['InstallLocation'], moved)

        # The user's, by the command "Apps and features" runs: 0, and gone.
        done = wine.run_registered(UNINSTALL_KEY, 'QuietUninstallString')
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        self.assertGone(moved)
        self.assertFalse(os.path.exists(wine.unix_path(Wine.START_MENU_LINK)))
        self.assertNotEqual(wine.registry(UNINSTALL_KEY).returncode, 0)

    def test_a_move_is_asked_first(self):
        # Installed for this user, then by hand into another folder: the
        # installer asks before it moves the install. No leaves the person
        # on the folder page with nothing changed; Yes moves it.
        wine = self.wine
        self.assertEqual(wine.install_silently(CUSTOM_FOLDER, '/CurrentUser').returncode, 0)
        moved = CUSTOM_FOLDER + '2'
        self.addCleanup(end, wine.spawn('wine', 'cmd', '/c', wine.typed_line(
            *wine.installer(), f'/CurrentUser /D={moved}')))
        caption = '(تنصيب Tirvalo|Tirvalo Setup)'  # in the language of the install there is
        self.pages.picture = None
        for name in ('welcome', 'licence', 'scope'):
            window, _ = self.pages.page(caption, f'move-{name}', replaces=self.pages.picture)
            self.pages.next_page(window)
        folder_page, _ = self.pages.page(caption, 'move-folder', replaces=self.pages.picture)

        def question():
            self.pages.next_page(folder_page)
            return self.pages.box_over(folder_page, caption, 'the question')
        box = question()
        self.x.run('import', '-window', str(box), os.path.join(ARTIFACTS, 'move-question.png'))
        self.x.focus(box)
        self.x.key('Tab', 'Return')  # No
        wait_for('the question gone', lambda: box not in self.x.windows(f'^{caption} ?$'))
        self.assertIn(folder_page, self.x.windows(f'^{caption} ?$'))
        self.assertInstalled(CUSTOM_FOLDER)
        self.assertFalse(os.path.exists(wine.unix_path(moved)))
        self.assertEqual(wine.registry_values(UNINSTALL_KEY)['InstallLocation'], CUSTOM_FOLDER)

        box = question()
        self.x.focus(box)
        self.x.key('Return')  # Yes, the default

        def moved_there():
            values = wine.registry_values(UNINSTALL_KEY, missing_is_empty=True)
            return values.get('InstallLocation') == moved and os.path.exists(
                os.path.join(wine.unix_path(moved), 'uninstall.exe'))
        wait_for('the install moved', moved_there, 120)
        self.assertGone(CUSTOM_FOLDER)
        self.assertInstalled(moved)

    def test_the_persons_files_stay(self):
        wine = self.wine

        def make(windows_folder, files):
            for name, text in files.items():
                path = os.path.join(wine.unix_path(windows_folder), name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'w') as f:
                    f.write(text)

        def uninstall():
            done = wine.run_registered(UNINSTALL_KEY, 'QuietUninstallString')
            self.assertEqual(done.returncode, 0, done.stderr[-2000:])
            self.assertNotEqual(wine.registry(UNINSTALL_KEY).returncode, 0)

        # Files of the person's in the folders the install uses, named like
        # the program's own: they outlive the uninstall, and so do their
        # folders.
        mine = r'C:\Mine'
        theirs = {'fonts/MyFont.ttf': 'a font', 'translations/french.txt': 'bonjour',
                  'notes.txt': 'notes'}
        make(mine, theirs)
        self.assertEqual(wine.install_silently(mine).returncode, 0)
        self.assertInstalled(mine)
        uninstall()
        self.assertInstalled(mine, False)
        for name, text in theirs.items():
            with open(os.path.join(wine.unix_path(mine), name)) as f:
                self.assertEqual(f.read(), text, name)

        # A file of the installer's name that it did not write: the install
        # is refused (4), and nothing is written.
        licensed = r'C:\Licensed'
        make(licensed, {'LICENSE.txt': 'my licence'})
        refused = wine.install_silently(licensed)
        self.assertEqual(refused.returncode, 4)
        self.assertEqual(os.listdir(wine.unix_path(licensed)), ['LICENSE.txt'])
        with open(os.path.join(wine.unix_path(licensed), 'LICENSE.txt')) as f:
            self.assertEqual(f.read(), 'my licence')
        self.assertNotEqual(wine.registry(UNINSTALL_KEY).returncode, 0)

        # Folders the install made go with it, parents and all; a parent
        # that was there before stays.
        nested = 'C:\\أدواتي الخاصة\\تيرفالو'
        self.assertEqual(wine.install_silently(nested).returncode, 0)
        uninstall()
        self.assertGone('C:\\أدواتي الخاصة')
        empty = r'C:\Tools'
        os.makedirs(wine.unix_path(empty))
        self.assertEqual(wine.install_silently(empty + r'\Tirvalo').returncode, 0)
        uninstall()
        self.assertGone(empty + r'\Tirvalo')
        self.assertTrue(os.path.isdir(wine.unix_path(empty)))

    # Files the first builds installed that this one does not.
    RETIRED = ['fonts/' + name for name in (
        'DejaVuSans-Bold.ttf', 'DejaVuSans.ttf', 'DejaVuSansCondensed-Bold.ttf',
        'DejaVuSansCondensed.ttf', 'KacstNaskh-LICENSE.txt', 'KacstNaskh.ttf',
        'NotoKufiArabic-Bold.ttf', 'NotoSansArabic-Bold.ttf', 'NotoSansArabic-Regular.ttf')]

    def test_an_install_that_kept_no_record(self):
        """An install by the first builds (its entry records no created
        folders, its uninstaller removes the fonts and translations folders
        whole), moved elsewhere or upgraded in place: the person's files in
        those folders stay, and nothing those builds wrote is left."""
        wine = self.wine
        mine = {'fonts/my.ttf': 'a font of mine', 'translations/my-notes.txt': 'my notes'}
        standin = os.path.join(tempfile.mkdtemp(prefix='tirvalo-unrecorded-'), 'uninstall.exe')
        self.addCleanup(shutil.rmtree, os.path.dirname(standin))
        subprocess.run(['makensis', '-V1', f'-DOUTFILE={standin}',
                        os.path.join(HERE, '..', 'windows', 'unrecorded_uninstaller.nsi')],
                       check=True)

        def unrecorded(windows_folder):
            # Installed now, then left as the first builds left an install.
            self.assertEqual(wine.install_silently(windows_folder, '/CurrentUser').returncode, 0)
            folder = wine.unix_path(windows_folder)
            for name, text in [*((n, 'old') for n in self.RETIRED), *mine.items()]:
                with open(os.path.join(folder, name), 'w') as f:
                    f.write(text)
            os.remove(os.path.join(folder, 'uninstall.dat'))
            shutil.copy(standin, os.path.join(folder, 'uninstall.exe'))
            for value in ('CreatedLevels', 'Created fonts', 'Created translations'):
                wine.run('wine', 'reg', 'delete', UNINSTALL_KEY, '/v', value, '/f')
            return folder

        def only_mine_in(folder):
            left = sorted(os.path.relpath(os.path.join(at, name), folder)
                          for at, _, names in os.walk(folder) for name in names)
            self.assertEqual(left, sorted(mine))
            for name, text in mine.items():
                with open(os.path.join(folder, name)) as f:
                    self.assertEqual(f.read(), text, name)

        def uninstall():
            done = wine.run_registered(UNINSTALL_KEY, 'QuietUninstallString')
            self.assertEqual(done.returncode, 0, done.stderr[-2000:])

        # Moved: the installer removes the old files by name itself.
        old = unrecorded(r'C:\Old')
        done = wine.install_silently(r'C:\Moved', '/CurrentUser')
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        only_mine_in(old)
        self.assertInstalled(r'C:\Moved')
        self.assertEqual(wine.registry_values(UNINSTALL_KEY)['InstallLocation'], r'C:\Moved')
        uninstall()
        self.assertGone(r'C:\Moved')

        # In place: the retired files go at once, the rest with the uninstall,
        # and the folders, which the person's files keep, stay.
        old = unrecorded(r'C:\Kept')
        done = wine.install_silently(r'C:\Kept', '/CurrentUser')
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        self.assertInstalled(r'C:\Kept')
        for name in self.RETIRED:
            self.assertFalse(os.path.exists(os.path.join(old, name)), name)
        uninstall()
        wait_for('the uninstaller gone', lambda: not os.path.exists(
            os.path.join(old, 'uninstall.exe')), 30)
        only_mine_in(old)
        self.assertNotEqual(wine.registry(UNINSTALL_KEY).returncode, 0)

    def test_an_uninstall_that_fails_says_so(self):
        wine = self.wine
        self.assertEqual(wine.install_silently(CUSTOM_FOLDER).returncode, 0)
        folder = wine.unix_path(CUSTOM_FOLDER)

        # While Tirvalo runs, the uninstaller run silently gives up with 2,
        # removing nothing: as "Apps and features" runs it, and as older
        # entries did, with _?=.
        app = Program(os.path.join(folder, 'tirvalo.exe'), self.x, prefix=('wine',),
                      env=wine.env, accessible=False)
        self.addCleanup(app.kill)
        older = wine.typed_line(CUSTOM_FOLDER, 'uninstall.exe', f'/S _?={CUSTOM_FOLDER}')
        for command in (wine.registered(UNINSTALL_KEY, 'QuietUninstallString'), older):
            with self.subTest(command=command):
                refused = wine.run('wine', 'cmd', '/c', command, timeout=120, check=False)
                self.assertEqual(refused.returncode, 2, refused.stderr[-2000:])
                self.assertInstalled(CUSTOM_FOLDER)
                self.assertEqual(wine.registry(UNINSTALL_KEY).returncode, 0)

        # Opened before Tirvalo starts, and Uninstall pressed once it runs:
        # the uninstaller asks to close it; Cancel ends with 2, and nothing
        # removed.
        app.kill()
        opened = wine.spawn('wine', 'cmd', '/c', wine.registered(UNINSTALL_KEY, 'UninstallString'))
        self.addCleanup(end, opened)
        caption = '(إزالة Tirvalo|Tirvalo Uninstall)'
        window, _ = self.pages.page(caption, 'uninstaller-before-tirvalo')
        before = self.pages.picture
        # (Not through Program, which would take the uninstaller's window,
        # named Tirvalo too, for the program's.)
        started = wine.spawn('wine', os.path.join(folder, 'tirvalo.exe'))
        self.addCleanup(end, started)
        # Once Tirvalo has taken the focus a new window takes, the
        # uninstaller is brought in front of it; a key pressed before would
        # go to whichever holds the focus then.
        tirvalo = self.x.window(f'^{re.escape(TITLE)}$', 60)
        wait_for('Tirvalo in front', lambda: self.x.active() == tirvalo, 60)
        self.pages.in_front(window)
        self.x.key('Return')  # Uninstall
        box = self.pages.box_over(window, caption, 'the request to close Tirvalo')
        # In front of Tirvalo's window, which opened after the uninstaller.
        self.pages.in_front(box)
        self.pages.photograph(box, 'uninstaller-tirvalo-started')
        self.x.focus(box)
        self.x.key('Escape')  # Cancel
        wait_for('the request gone', lambda: box not in self.x.windows(f'^{caption} ?$'))
        self.pages.photograph(window, 'uninstaller-not-completed', steady=1.5, replaces=before)
        self.pages.in_front(window)
        self.x.key('Return')  # Close
        self.assertEqual(opened.wait(60), 2)
        self.assertInstalled(CUSTOM_FOLDER)
        self.assertEqual(wine.registry(UNINSTALL_KEY).returncode, 0)
        end(started)

        # A file held open by another program cannot go: 1, and the
        # uninstaller, its entry and what it could not remove stay, so that
        # it can be run again; once the file is free it removes the rest.
        held = CUSTOM_FOLDER + '\\fonts\\Noto-LICENSE.txt'
        holder = wine.hold(held)
        self.addCleanup(holder.kill)
        failed = wine.run_registered(UNINSTALL_KEY, 'QuietUninstallString')
        self.assertEqual(failed.returncode, 1, failed.stderr[-2000:])
        for part in ('uninstall.exe', 'uninstall.dat', 'fonts/Noto-LICENSE.txt'):
            self.assertTrue(os.path.exists(os.path.join(folder, part)), part)
        self.assertEqual(wine.registry(UNINSTALL_KEY).returncode, 0)
        holder.stdin.close()
        self.assertEqual(holder.wait(30), 0)
        holder.stdout.close()
        done = wine.run_registered(UNINSTALL_KEY, 'QuietUninstallString')
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        self.assertGone(CUSTOM_FOLDER)
        self.assertNotEqual(wine.registry(UNINSTALL_KEY).returncode, 0)

    def test_older_windows_refused(self):
        # On Windows 7 the installer says Windows 10 is needed, and installs
        # nothing: exit code 3, silently.
        self.wine.windows_version('win7')
        refused = self.wine.run('wine', INSTALLER, '/S', timeout=120, check=False)
        self.assertEqual(refused.returncode, 3)
        self.assertFalse(os.path.exists(self.wine.default_folder()))

    def test_manifest_and_subsystem(self):
        exe = os.path.join(WINDOWS, 'out', 'tirvalo.exe')
        headers = subprocess.run(['x86_64-w64-mingw32-objdump', '-p', exe], capture_output=True,
                                 text=True, check=True).stdout
        self.assertRegex(headers, r'MajorSubsystemVersion\s+6\n')
        self.assertRegex(headers, r'MinorSubsystemVersion\s+3\n')
        with open(exe, 'rb') as f:
            program = f.read()
        for declared in (b'{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}', b'PerMonitorV2',
                         b'<longPathAware', b'<activeCodePage', b'asInvoker'):
            self.assertIn(declared, program)

    def test_installer_manifest(self):
        # The installer is sharp at every scale, as the program is.
        with open(INSTALLER, 'rb') as f:
            installer = f.read()
        self.assertIn(b'PerMonitorV2', installer)
        self.assertRegex(installer, rb'<dpiAware[^>]*>true</dpiAware>')

    def test_windows_test_programs_pass(self):
        # With Qt's strings beside them, as the installer lays out.
        here = tempfile.mkdtemp(prefix='tirvalo-wine-tests-')
        self.addCleanup(shutil.rmtree, here, True)
        shutil.copytree(os.path.join(WINDOWS, 'stage', 'translations'),
                        os.path.join(here, 'translations'))
        with self.subTest('tst_questionnaire'):
            self.passes(here, 'tst_questionnaire')
        for name in ('tst_layout', 'tst_input', 'tst_boxes', 'tst_accessibility', 'tst_texts'):
            with self.subTest(name):
                # In the font engine tirvalo.exe chooses for itself.
                self.passes(here, name, '-platform', 'windows:fontengine=freetype')

    def test_start_menu_entry_under_an_arabic_code_page(self):
        # Where the ANSI code page has Arabic letters, as on an Arabic
        # Windows, Wine follows its own link information: the Start-menu
        # entry starts Tirvalo from the folder with Arabic letters.
        wine = Wine(self.x, INSTALLER, locale='ar_EG.UTF-8')
        self.addCleanup(wine.stop)
        installed = wine.install_silently(CUSTOM_FOLDER)
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        self.addCleanup(end, wine.spawn('wine', 'start', Wine.START_MENU_LINK))
        main = self.x.window(f'^{re.escape(TITLE)}$', 60)
        self.assertEqual(self.x.geometry(main)[2:], MAIN_SIZE)

    def test_program_copied_alone_draws_as_installed(self):
        # tirvalo.exe copied by itself into a fresh prefix with Wine's own
        # fonts (Tahoma, no Noto, no DejaVu): its faces are inside it, so it
        # says nothing of fonts and draws the window the Linux one does.
        linux = Program(LINUX_BINARY, self.x, accessible=False)
        linux_area = self.client_area(linux, 'linux-for-alone')
        linux.kill()
        alone = tempfile.mkdtemp(prefix='tirvalo-wine-alone-')
        self.addCleanup(shutil.rmtree, alone, True)
        shutil.copy(os.path.join(WINDOWS, 'stage', 'tirvalo.exe'), alone)
        app = Program(os.path.join(alone, 'tirvalo.exe'), self.x, prefix=('wine',),
                      env=self.wine.env, accessible=False)
        self.addCleanup(app.kill)
        self.assertEqual(self.x.name_of(app.main), TITLE)
        self.assertSameInk(linux_area, self.client_area(app, 'alone'))
        app.kill()
        self.assertNotIn('tirvalo:', app.output[1])

    def assertSameInk(self, one, other):
        for a, b in ((one, other), (other, one)):
            self.assertLessEqual(unmatched_ink(a, b), 5, f'ink of {a} that {b} lacks')

    def passes(self, folder, name, *arguments):
        shutil.copy(os.path.join(WINDOWS, f'{name}.exe'), folder)
        log = os.path.join(folder, f'{name}.txt')
        result = self.wine.run('wine', os.path.join(folder, f'{name}.exe'), '-o', f'{log},txt',
                               *arguments, timeout=180, check=False)
        with open(log, encoding='utf-8', errors='replace') as f:
            report = f.read()
        self.assertEqual(result.returncode, 0, report[-3000:])
        self.assertRegex(report, r'Totals: \d+ passed, 0 failed')


if __name__ == '__main__':
    # In a private session, so that neither Wine nor openbox writes into the
    # home of whoever runs it.
    main('the Windows build under Wine')
