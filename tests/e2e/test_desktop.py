# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program under real window managers (openbox, and IceWM with its
task bar), checked from outside as a desktop user meets it: hints and states
read with xprop, requests made with wmctrl, and looks read off screenshots."""

import collections
import os
import unittest

from harness import dismiss_farewell, main, Program
from layout import DIAGNOSE, MAIN_SIZE, SOURCE, option_point, twips
from screen import contrast, pixels
from waits import wait_for
from xserver import WindowManager, XServer
from texts import INCOMPLETE_TITLE

BINARY = os.environ['TIRVALO_BINARY']
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'desktop-artifacts')

MWM_FUNC_RESIZE, MWM_FUNC_MAXIMIZE = 0x2, 0x10
FOCUS_MARK = 0x000080
DIAGNOSE_FACE = 0xC0C000
DIAGNOSE_AREA = (600, 4920, 1095, 615)  # twips: left, top, width, height


class Desktop:
    """One window manager's run; the tests below are run once per manager."""

    WM = None

    def setUp(self):
        self.x = XServer()
        self.addCleanup(self.x.stop)
        self.addCleanup(WindowManager(self.x, self.WM).stop)
        self.app = Program(BINARY, self.x, accessible=False)
        self.addCleanup(self.app.kill)

    def shot(self, name):
        self.x.screenshot(os.path.join(ARTIFACTS, f'{self.WM}-{name}.png'))

    def state(self, window):
        return self.x.prop(window, '_NET_WM_STATE')

    def area(self, left, top, width, height):
        """The screen inside a part of the main window given in twips."""
        x, y = self.app.at(left, top)
        return pixels(self.x, x, y, twips(width), twips(height))

    def test_maximising_is_refused_but_the_window_stays_sizeable(self):
        hints = self.x.prop(self.app.main, '_MOTIF_WM_HINTS').split('=')[-1].split(',')
        functions = int(hints[1], 0)
        self.assertFalse(functions & MWM_FUNC_MAXIMIZE)
        self.assertTrue(functions & MWM_FUNC_RESIZE)

        window = str(self.app.main)
        self.x.run('wmctrl', '-i', '-r', window, '-b', 'add,maximized_vert,maximized_horz')
        # A manager that refuses says nothing, so a second request marks
        # the point: managers take requests in turn, and once the mark is
        # set the first has been dealt with, granted (openbox) or not (IceWM).
        self.x.run('wmctrl', '-i', '-r', window, '-b', 'add,above')
        wait_for('the manager to take both requests',
                 lambda: '_NET_WM_STATE_ABOVE' in self.state(self.app.main))
        wait_for('the window back at its own size', lambda: 'MAXIMIZED' not in self.state(
            self.app.main) and self.x.geometry(self.app.main)[2:] == MAIN_SIZE)
        self.x.run('wmctrl', '-i', '-r', window, '-b', 'remove,above')
        wait_for('the mark taken away',
                 lambda: '_NET_WM_STATE_ABOVE' not in self.state(self.app.main))
        self.shot('after-maximise')

        self.x.run('wmctrl', '-i', '-r', str(self.app.main), '-e', '0,-1,-1,900,650')
        wait_for('the window enlarged', lambda: self.x.geometry(self.app.main)[2:] == (900, 650))

    def test_credits_stay_out_of_the_task_bar(self):
        self.shot('fresh')
        self.app.click_twips(*SOURCE)
        credits = self.x.window('^Form2$')
        state = self.state(credits)
        self.assertIn('_NET_WM_STATE_SKIP_TASKBAR', state)
        self.assertIn('_NET_WM_STATE_SKIP_PAGER', state)
        self.assertIn('_NET_WM_STATE_MODAL', state)  # Qt's own state is kept
        self.assertNotIn('_NET_WM_STATE_SKIP_TASKBAR', self.state(self.app.main))
        left, top, width, height = self.x.geometry(credits)
        self.assertEqual((width, height), (312, 247))
        self.shot('credits')
        self.x.focus(credits)
        self.x.key('Escape')
        self.x.gone('^Form2$')

    def test_focus_frame_of_a_cut_off_option_is_whole(self):
        # Item 10's "always" reaches past its frame's right edge.
        self.app.click_twips(*option_point(10, 3))
        frame_left, frame_top, frame_width, frame_height = 2760, 120, 3615, 735
        seen = self.area(frame_left, frame_top, frame_width, frame_height)
        mark = [p for p, c in seen.items() if c == FOCUS_MARK]
        self.assertTrue(mark, 'no focus frame drawn')
        xs, ys = [x for x, _ in mark], [y for _, y in mark]
        left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
        self.assertLess(right, twips(frame_width) - 1, 'the frame is cut off at the right')
        for side, points in (('left', [(left, y) for y in range(top, bottom + 1)]),
                             ('right', [(right, y) for y in range(top, bottom + 1)]),
                             ('top', [(x, top) for x in range(left, right + 1)]),
                             ('bottom', [(x, bottom) for x in range(left, right + 1)])):
            drawn = sum(seen.get(p) == FOCUS_MARK for p in points)
            self.assertGreaterEqual(drawn / len(points), 0.9, f'{side} side of the focus frame')
        self.shot('focus-on-item-10-always')

    def test_disabled_diagnose_is_readable(self):
        def caption_contrast():
            # Inside the outline: the face (shaded a little from top to
            # bottom) and the caption on it.
            left, top, width, height = DIAGNOSE_AREA
            seen = self.area(left + 75, top + 75, width - 150, height - 150).values()
            face = collections.Counter(seen).most_common(1)[0][0]
            self.assertLess(max(abs((face >> s & 0xFF) - (DIAGNOSE_FACE >> s & 0xFF))
                                for s in (0, 8, 16)), 0x40, hex(face))
            return max(contrast(face, c) for c in seen)

        enabled = caption_contrast()
        for item in range(20):
            self.app.click_twips(*option_point(item, 1))
        self.app.click_twips(*DIAGNOSE)
        wait_for('the verdict', lambda: not self.verdict_missing())
        disabled = caption_contrast()
        self.assertGreaterEqual(disabled, 3.0)
        self.assertLess(disabled, enabled * 0.6, 'a disabled caption looks like an enabled one')
        self.shot('verdict')

        # Both boxes, for the record: incomplete answers and farewell.
        self.app.click_twips(*option_point(4, 2))  # Diagnose enabled again
        self.x.xdotool('key', 'Escape')
        code = dismiss_farewell(self.x, self.app, before=lambda _box: self.shot('farewell'))
        self.assertEqual(code, 0, self.app.output[1][-4000:])

    def verdict_missing(self):
        return not any(c == 0xFF0000 for c in self.area(0, 5760, 2295, 1695).values())

    def test_incomplete_answers_box(self):
        self.app.click_twips(*DIAGNOSE)
        box = self.x.window(INCOMPLETE_TITLE)
        self.shot('incomplete')
        self.x.focus(box)
        self.x.key('Return')
        self.x.gone(INCOMPLETE_TITLE)


class Openbox(Desktop, unittest.TestCase):
    WM = 'openbox'


class IceWM(Desktop, unittest.TestCase):
    WM = 'icewm'


if __name__ == '__main__':
    main('the desktop tests')
