# SPDX-License-Identifier: GPL-3.0-or-later
"""Whatever fonts the desktop has, the program draws the same windows: its
faces come from their files, never from whichever installed font is most
like them. Both windows, a verdict and both boxes are shown with the
machine's fonts and again with about two thousand more (Debian's
fonts-noto-extra, which holds condensed and semi-condensed Noto Sans
Arabic), and with the hinting a desktop's fontconfig may ask for, and
compared pixel for pixel."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import main, Program
from layout import DIAGNOSE, option_point, SOURCE
from screen import red_pixels, still_picture
from texts import FAREWELL_TITLE, INCOMPLETE_TITLE
from waits import wait_for
from xserver import XServer

BINARY = os.environ['TIRVALO_BINARY']
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'font-sets-artifacts')
TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools')
CREDITS_TITLE = '^Form2$'


def font_count(env):
    listed = subprocess.run(['fc-list'], env=env, capture_output=True, text=True, check=True)
    return len(listed.stdout.splitlines())


class FontSets(unittest.TestCase):
    def shots(self, name, env):
        """The screen with the main window, the incomplete box, the credits,
        a verdict and the farewell box, each in turn; no window manager
        moves them."""
        x = XServer()
        self.addCleanup(x.stop)
        app = Program(BINARY, x, env=env, accessible=False)
        self.addCleanup(app.kill)
        shots = []

        def shot(state, window):
            # With the keyboard given to the window shown, as a window
            # manager gives it, and once its focus is drawn: without a
            # manager the X server leaves it where the pointer is, and Qt
            # takes it for a modal window a moment after it is mapped.
            x.focus(window)
            still_picture(x, f'the {state} drawn', ['-window', 'root'], steady=0.3)
            path = os.path.join(ARTIFACTS, f'{name}-{state}.png')
            x.screenshot(path)
            shots.append(path)

        shot('window', app.main)
        app.click_twips(*DIAGNOSE)
        box = x.window(INCOMPLETE_TITLE)
        shot('incomplete', box)
        x.key('Return')
        x.gone(INCOMPLETE_TITLE)
        app.click_twips(*SOURCE)
        credits = x.window(CREDITS_TITLE)
        shot('credits', credits)
        x.key('Escape')
        x.gone(CREDITS_TITLE)
        # Every item "never": good health, the verdict in Noto Kufi Arabic.
        for item in range(20):
            app.click_twips(*option_point(item, 1))
        app.click_twips(*DIAGNOSE)
        wait_for('the verdict', lambda: red_pixels(x, app) > 50)
        shot('verdict', app.main)
        x.key('Escape')
        shot('farewell', x.window(FAREWELL_TITLE))
        app.kill()
        return shots

    def assertSamePictures(self, shots, others):
        for one, other in zip(shots, others):
            with self.subTest(os.path.basename(other)):
                compared = subprocess.run(['compare', '-metric', 'AE', one, other, 'null:'],
                                          capture_output=True, text=True)
                self.assertEqual(compared.stderr.strip(), '0', f'{one} and {other} differ')

    def test_desktop_hinting_rules_change_nothing(self):
        # What a desktop's fontconfig may say of hinting, for every font
        # (Debian's 10-autohint.conf for the autohinter): the program hints
        # its own faces as it chose, and draws the very same pixels.
        machine = self.shots('machine', {})
        folder = tempfile.mkdtemp(prefix='tirvalo-fontconfig-')
        self.addCleanup(shutil.rmtree, folder)
        for name, edit in (('autohint', '<edit name="autohint"><bool>true</bool></edit>'),
                           ('hintnone', '<edit name="hintstyle"><const>hintnone</const></edit>'),
                           ('hintfull', '<edit name="hintstyle"><const>hintfull</const></edit>'),
                           ('unhinted', '<edit name="hinting"><bool>false</bool></edit>')):
            config = os.path.join(folder, f'{name}.conf')
            with open(config, 'w') as f:
                f.write('<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
                        '<fontconfig><include ignore_missing="yes">/etc/fonts/fonts.conf</include>'
                        f'<match target="pattern">{edit}</match></fontconfig>')
            self.assertSamePictures(machine, self.shots(name, {'FONTCONFIG_FILE': config}))

    def test_two_thousand_more_faces_change_nothing(self):
        config = subprocess.run([os.path.join(TOOLS, 'font-packages'), 'fonts-noto-core',
                                 'fonts-noto-extra'], capture_output=True, text=True,
                                check=True).stdout.strip()
        more = dict(os.environ, FONTCONFIG_FILE=config)
        self.assertGreater(font_count(more), font_count(os.environ) + 1000)
        machine = self.shots('machine', {})
        self.assertSamePictures(machine, self.shots('noto-extra', {'FONTCONFIG_FILE': config}))


if __name__ == '__main__':
    main('the font-set tests')
