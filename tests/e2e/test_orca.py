# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program read by the real Orca screen reader, under openbox, driven
by the keyboard and the pointer as a blind user's session would be. Every
check is on what Orca says."""

import os
import unittest

import screen_reader
from texts import AUTHOR, FAREWELL, FAREWELL_TITLE, IDEA, incomplete, INSTRUCTIONS, NOTE
from harness import (DIAGNOSE, main, option_point, Program, WindowManager, XServer)

BINARY = os.environ['TIRVALO_BINARY']
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'orca-artifacts')

TITLE = 'Tirvalo برمجة / فريق Tirvalo team@tirvalo.example'
ITEM0 = '(0)   يسيطر علي الشعور بالذنب .'
ITEM1 = '(1)    أشعر بالحزن و القلق الدائم .'
INCOMPLETE = incomplete(0)
BAND3 = 'تحتاج إلى تحسين طريقتك في السيطرة على ما تعاني ومساعدة الأهل لك على ذلك '


class ScreenReaderSession(unittest.TestCase):
    def setUp(self):
        self.x = XServer()
        self.addCleanup(self.x.stop)
        wm = WindowManager(self.x, 'openbox')
        self.addCleanup(wm.stop)
        self.orca = screen_reader.Orca(self.x)
        self.addCleanup(self.orca.stop)

    def shot(self, name):
        self.x.screenshot(os.path.join(ARTIFACTS, f'{name}.png'))

    def hear(self, what, *needles):
        """What Orca said since the last step, once it has said all of `needles`
        and fallen quiet; the next step starts from here."""
        said = self.orca.wait_to_say(what, *needles)
        self.orca.quiet()
        said = self.orca.since()
        self.orca.mark()
        return said

    def assertInOrder(self, said, *needles):
        text = '\n'.join(said)
        at = 0
        for needle in needles:
            found = text.find(needle, at)
            self.assertGreaterEqual(found, 0, f'{needle!r} not said after position {at}: {said!r}')
            at = found + len(needle)

    def test_a_whole_session(self):
        app = Program(BINARY, self.x, accessible=False)  # Orca turns accessibility on
        self.addCleanup(app.kill)

        # The window's name and its texts, then where the focus is, unanswered.
        said = self.hear('the window at start', 'not selected')
        self.assertInOrder(said, TITLE, 'dialog', INSTRUCTIONS, NOTE, ITEM0, 'أبدا',
                           'not selected radio button', '1 of 3')
        self.shot('fresh')

        # Tab into item 1: its statement once, then the option and its state.
        self.x.key('Tab')
        said = self.hear('item 1', 'not selected')
        self.assertEqual(sum(line.count(ITEM1) for line in said), 1, said)
        self.assertInOrder(said, ITEM1, 'أحيانا', 'not selected radio button', '2 of 3')
        self.x.key('space')
        self.assertIn('selected', self.hear('the answer', 'selected'))

        # Tab through the rest to Diagnose: item 0 was never answered.
        self.x.key(*['Tab'] * 19)
        self.hear('Diagnose', 'التشخيص push button')
        self.x.key('space')
        said = self.hear('the incomplete-answers box', INCOMPLETE)
        self.assertInOrder(said, 'alert', 'خطـــأ', INCOMPLETE)
        self.shot('keyboard-box')
        self.x.key('Return')
        self.hear('the main window again', 'التشخيص push button')

        # Every item "sometimes" by pointer (40, band 3), then Diagnose: the
        # verdict is said whole, and the focus that moves on is said after it.
        for item in range(20):
            app.click_twips(*option_point(item, 2))
        self.hear('the last answer', 'selected')
        app.click_twips(*DIAGNOSE)
        said = self.hear('the verdict', 'notification ' + BAND3, 'المصدر push button')
        self.assertInOrder(said, 'notification ' + BAND3, 'المصدر push button')
        self.shot('verdict')

        # A changed answer clears the verdict, and that is heard too.
        app.click_twips(*option_point(3, 3))
        said = self.hear('the verdict cleared', 'notification.')
        self.assertInOrder(said, 'دائما', 'selected radio button', 'notification.')

        # The credits: a name that means something, their texts, then Back.
        self.x.key(*['Tab'] * 18)  # items 4 to 19, Diagnose, Source
        self.hear('Source', 'المصدر push button')
        self.x.key('space')
        said = self.hear('the credits', 'رجوع push button')
        self.assertInOrder(said, 'المصدر dialog', IDEA, AUTHOR, 'رجوع push button')
        self.assertNotIn('Form2', '\n'.join(said))
        self.shot('credits')
        self.x.key('Escape')
        self.hear('the main window again', 'المصدر push button')

        # Esc: the farewell box, its title and text; OK ends the program.
        self.x.key('Escape')
        said = self.hear('the farewell box', FAREWELL)
        self.assertInOrder(said, 'alert', FAREWELL_TITLE, FAREWELL)
        self.x.key('Return')
        code = app.wait()
        self.assertEqual(code, 0, app.output[1][-4000:])


if __name__ == '__main__':
    main('the screen-reader test', screen_reader.prepare_speech)
