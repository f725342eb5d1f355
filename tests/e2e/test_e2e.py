# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end runs of the real program: pointer, keyboard, message boxes,
credits, closing, and what a screen reader gets."""

import os
import unittest

import a11y
from texts import (ALWAYS, CAPTION as TITLE, CAPTION_CREDIT, FAREWELL, FAREWELL_TITLE, incomplete,
                   INCOMPLETE_TITLE, INSTRUCTIONS, NEVER, NOTE, SOMETIMES, spoken, VERDICTS)
from harness import (DIAGNOSE, MAIN_SIZE, dismiss_farewell, SOURCE, frame_bare_point, main,
                     option_point, Program, wait_for, WindowManager, XServer)

BINARY = os.environ['TIRVALO_BINARY']
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'e2e-artifacts')
# Empty: a bare X server. Else the window manager to run the tests under.
WINDOW_MANAGER = os.environ.get('TIRVALO_WINDOW_MANAGER', '')

class Run(unittest.TestCase):
    """One program on one fresh X server per test."""

    def setUp(self):
        self.x = XServer()
        self.addCleanup(self.x.stop)
        if WINDOW_MANAGER:
            self.addCleanup(WindowManager(self.x, WINDOW_MANAGER).stop)
        self.app = Program(BINARY, self.x)
        self.addCleanup(self.app.kill)
        self.tree = a11y.application()
        # The main window reads as a frame named by its title alone.
        self.main = a11y.top_level(self.tree, a11y.FRAME, 'Tirvalo')

    def shot(self, name):
        self.x.screenshot(os.path.join(ARTIFACTS, f'{self.id().split(".")[-1]}-{name}.png'))

    # The accessible controls of the main window, by kind.
    def frames(self):
        return [c for c in a11y.children(self.main) if a11y.role(c) == a11y.PANEL]

    def options(self, item):
        return a11y.children(self.frames()[item])

    def button(self, caption):
        for c in a11y.children(self.main):
            if a11y.role(c) == a11y.PUSH_BUTTON and a11y.name(c) == caption:
                return c
        raise AssertionError(f'no button {caption!r}')

    def verdict_label(self):
        # Label2, a notification: screen readers speak it when it changes.
        verdict, = [c for c in a11y.children(self.main) if a11y.role(c) == a11y.NOTIFICATION]
        return verdict

    def verdict(self):
        return a11y.text(self.verdict_label())

    def farewell_ends_the_program(self):
        def read(_box):
            alert = a11y.top_level(self.tree, a11y.ALERT, FAREWELL_TITLE)
            text, = [c for c in a11y.children(alert) if a11y.name(c) == spoken(FAREWELL)]
            self.assertEqual(a11y.text(text), FAREWELL)
            self.assertEqual(a11y.text_direction(text), 'ltr')  # right-aligned only
            self.shot('farewell')
        code = dismiss_farewell(self.x, self.app, before=read)
        out, err = self.app.output
        self.assertEqual(code, 0, err[-4000:])
        self.assertEqual(out, '')

    def test_startup_caption_and_esc(self):
        self.assertEqual(self.x.name_of(self.app.main), TITLE)
        self.assertEqual(self.x.geometry(self.app.main)[2:], MAIN_SIZE)
        self.assertIn('"tirvalo"', self.x.prop(self.app.main, 'WM_CLASS'))
        self.assertIn('Icon (32 x 32)', self.x.prop(self.app.main, '_NET_WM_ICON'))
        # Nothing is answered before anyone touches anything; the focus waits
        # on item 0's "never".
        self.x.focus(self.app.main)
        never = self.options(0)[0]
        self.assertEqual(a11y.name(never), NEVER)
        wait_for('the first option focused', lambda: 'focused' in a11y.states(never))
        for item in range(20):
            for option in self.options(item):
                self.assertNotIn('checked', a11y.states(option), f'item {item}')
        self.shot('fresh')
        self.x.focus(self.app.main)
        self.x.key('Escape')
        self.farewell_ends_the_program()

    def test_pointer_run_to_a_verdict(self):
        # never x 5, sometimes x 10, always x 5: 5 + 20 + 15 = 40, band 3.
        answers = [1] * 5 + [2] * 10 + [3] * 5
        for item, score in enumerate(answers):
            self.x.xdotool('mousemove', *self.app.at(*frame_bare_point(item)))
            self.app.click_twips(*option_point(item, score))
        for item, score in enumerate(answers):
            chosen = self.options(item)[score - 1]
            self.assertIn('checked', a11y.states(chosen), f'item {item}')
        self.app.click_twips(*DIAGNOSE)
        wait_for('the verdict', lambda: self.verdict() == VERDICTS[3])
        self.assertNotIn('enabled', a11y.states(self.button('التشخيص')))
        self.shot('verdict')

        # One more point: the verdict clears, then Diagnose gives band 2.
        self.app.click_twips(*option_point(10, 3))  # was sometimes
        wait_for('the verdict to clear', lambda: self.verdict() == '')
        self.assertIn('enabled', a11y.states(self.button('التشخيص')))
        self.app.click_twips(*DIAGNOSE)
        wait_for('the new verdict', lambda: self.verdict() == VERDICTS[2])

        self.x.close_request(self.app.main)
        self.farewell_ends_the_program()

    def test_keyboard_run_to_a_verdict(self):
        self.x.focus(self.app.main)
        # Space answers item 0 "never". Tab enters each other item at its
        # first option in tab order, selecting nothing; Right steps towards
        # "always", wrapping, and selects as it goes.
        wait_for('item 0 focused', lambda: 'focused' in a11y.states(self.options(0)[0]))
        self.x.key('space')
        wait_for('item 0 answered', lambda: 'checked' in a11y.states(self.options(0)[0]))
        for item in range(1, 20):
            self.x.key('Tab')
            option = wait_for(f'item {item} focused', lambda: next(
                (o for o in self.options(item) if 'focused' in a11y.states(o)), None))
            self.assertEqual([o for o in self.options(item) if 'checked' in a11y.states(o)], [])
            steps = {NEVER: 2, SOMETIMES: 1, ALWAYS: 3}[a11y.name(option)]
            self.x.key(*['Right'] * steps)
            wait_for(f'item {item} always',
                     lambda: 'checked' in a11y.states(self.options(item)[2]))
        self.shot('answered')
        self.x.key('Tab')
        wait_for('Diagnose focused', lambda: 'focused' in a11y.states(self.button('التشخيص')))
        self.shot('diagnose-focused')
        self.x.key('space')
        wait_for('the verdict', lambda: self.verdict() == VERDICTS[1])  # 1 + 19 x 3 = 58
        self.shot('verdict')

        # Source, then back, by keyboard alone.
        wait_for('Source focused', lambda: 'focused' in a11y.states(self.button('المصدر')))
        self.x.key('space')
        credits = self.x.window('^Form2$')
        self.x.focus(credits)
        self.x.key('Escape')
        self.x.gone('^Form2$')
        self.x.focus(self.app.main)
        self.x.key('Escape')
        self.farewell_ends_the_program()

    def test_incomplete_answers_box(self):
        self.app.click_twips(*option_point(0, 2))
        self.app.click_twips(*option_point(1, 3))
        self.app.click_twips(*DIAGNOSE)
        box = self.x.window(INCOMPLETE_TITLE)
        alert = a11y.top_level(self.tree, a11y.ALERT, INCOMPLETE_TITLE)
        text, = [c for c in a11y.children(alert) if a11y.name(c) == spoken(incomplete(2))]
        self.assertEqual(a11y.text(text), incomplete(2))
        self.assertEqual(a11y.role(text), a11y.LABEL)
        self.assertEqual(a11y.text_direction(text), 'rtl')
        self.shot('box')
        self.x.focus(box)
        self.x.key('Return')
        self.x.gone(INCOMPLETE_TITLE)
        self.assertEqual(self.verdict(), '')
        self.assertIn('enabled', a11y.states(self.button('التشخيص')))
        # Back at item 2, the one the box named, with nothing chosen there
        # (the window given the keyboard again where no window manager does).
        self.x.focus(self.app.main)
        wait_for('item 2 focused', lambda: any(
            'focused' in a11y.states(o) for o in self.options(2)))
        self.assertEqual([o for o in self.options(2) if 'checked' in a11y.states(o)], [])

    def test_credits_centred_borderless_and_closed_two_ways(self):
        for close in ('Escape', 'Back'):
            self.app.click_twips(*SOURCE)
            credits = self.x.window('^Form2$')
            left, top, width, height = self.x.geometry(credits)
            self.assertEqual((width, height), (312, 247))
            screen_w, screen_h = self.x.size
            self.assertLessEqual(abs(left + width / 2 - screen_w / 2), 1)
            self.assertLessEqual(abs(top + height / 2 - screen_h / 2), 1)
            hints = self.x.prop(credits, '_MOTIF_WM_HINTS').split('=')[-1].split(',')
            self.assertEqual(int(hints[2], 0), 0, 'no decorations')  # flags, functions, decorations
            dialog = a11y.top_level(self.tree, a11y.DIALOG, 'المصدر')
            self.assertIn('focused', a11y.states(a11y.children(dialog)[-1]))
            self.shot(f'credits-{close}')

            # The main window takes no input meanwhile.
            self.app.click_twips(*option_point(4, 3))
            self.assertNotIn('checked', a11y.states(self.options(4)[2]))

            if close == 'Escape':
                self.x.focus(credits)
                self.x.key('Escape')
            else:
                self.x.click(left + 3960 // 15 + 20, top + 2760 // 15 + 16)
            self.x.gone('^Form2$')
        self.assertTrue(self.x.windows('Tirvalo'))
        self.assertNotIn('checked', a11y.states(self.options(0)[0]))
        self.assertEqual(self.verdict(), '')

    def test_accessibility_tree(self):
        # Its name is the title, its description the instructions and the
        # note until it is first left, then none; the caption
        # for the window system is untouched. Names are the visible words
        # without decoration (runs of spaces, parentheses, lone dots).
        self.assertEqual(self.x.name_of(self.app.main), TITLE)
        self.assertEqual(a11y.name(self.main), 'Tirvalo')
        self.main.clear_cache()
        self.assertEqual(self.main.description,
                         f'{spoken(INSTRUCTIONS)}. {spoken(NOTE)}')  # until it is first left
        frames = self.frames()
        self.assertEqual(len(frames), 20)
        self.assertEqual(a11y.name(frames[0]), '0 يسيطر علي الشعور بالذنب')
        self.assertEqual(a11y.name(frames[2]),
                         '2 أشعر بأني فقدت القدرة على إظهار أو تقبل عواطف و أنفعالات الآخرين')
        for item, frame in enumerate(frames):
            self.assertTrue(a11y.name(frame).startswith(f'{item} '), item)
            options = a11y.children(frame)
            self.assertEqual([a11y.role(o) for o in options], [a11y.RADIO_BUTTON] * 3)
            self.assertEqual([a11y.name(o) for o in options], [NEVER, SOMETIMES, ALWAYS])
            for option in options:
                self.assertTrue({'enabled', 'focusable', 'showing'} <= a11y.states(option),
                                a11y.states(option))
        self.x.focus(self.app.main)
        wait_for('the first option focused',
                 lambda: 'focused' in a11y.states(a11y.children(frames[0])[0]))

        # Diagnose, the verdict, the two texts (the instructions as the
        # status bar, which screen readers read on request, with the note and
        # the credit as its description), the other buttons; the hidden score boxes are not
        # offered.
        controls = [c for c in a11y.children(self.main) if a11y.role(c) != a11y.PANEL]
        self.assertEqual([a11y.role(c) for c in controls],
                         [a11y.PUSH_BUTTON, a11y.NOTIFICATION, a11y.STATUS_BAR, a11y.PUSH_BUTTON,
                          a11y.PUSH_BUTTON, a11y.LABEL])
        labels = [c for c in controls if a11y.role(c) in (a11y.LABEL, a11y.STATUS_BAR)]
        self.assertEqual(a11y.description(labels[0]),
                         f'{spoken(NOTE)}. {spoken(CAPTION_CREDIT)}')
        self.assertEqual([a11y.text_direction(l) for l in labels], ['rtl', 'rtl'])
        # The program says it is Arabic: its locale and its texts' language.
        self.assertEqual([a11y.text_attributes(l).get('language') for l in labels], ['ar', 'ar'])
        self.assertEqual([a11y.text(l) for l in labels], [INSTRUCTIONS, NOTE])
        self.assertTrue(a11y.application_locale(self.app.process.pid).startswith('ar'))
        buttons = [a11y.name(c) for c in controls if a11y.role(c) == a11y.PUSH_BUTTON]
        self.assertEqual(buttons, ['التشخيص', 'المصدر', 'خروج'])

        # An option chosen through its accessible action records like a click.
        a11y.toggle(self.options(7)[2])
        wait_for('the toggled option', lambda: 'checked' in a11y.states(self.options(7)[2]))

        # Answer the rest by their actions, then read the verdict as text.
        for item in range(20):
            if item != 7:
                a11y.toggle(self.options(item)[0])
        for item in range(20):
            wait_for(f'item {item}', lambda: 'checked' in a11y.states(self.options(item)[0])
                     or item == 7)
        events = a11y.Events('object:text-changed')
        self.addCleanup(events.close)
        self.app.click_twips(*DIAGNOSE)
        # 1 x 19 + 3 = 22: good health.
        wait_for('the verdict', lambda: self.verdict() == VERDICTS[4])
        # Named by the same text, which a screen reader that reads both reads once.
        self.assertEqual(a11y.name(self.verdict_label()), VERDICTS[4])
        self.assertEqual(a11y.text_direction(self.verdict_label()), 'rtl')
        # Screen readers learn of the new verdict as inserted text...
        wait_for('the verdict announced', lambda: any(
            kind == 'object:text-changed:insert' and data == VERDICTS[4]
            for kind, _, data in events.pump()))
        # ...and of its clearing, when an answer changes, as removed text.
        a11y.toggle(self.options(3)[1])
        wait_for('the verdict cleared', lambda: any(
            kind == 'object:text-changed:delete' and data == VERDICTS[4]
            for kind, _, data in events.pump()))
        self.assertEqual(self.verdict(), '')


if __name__ == '__main__':
    main('the end-to-end tests')
