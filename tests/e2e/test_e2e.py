# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end runs of the real program: pointer, keyboard, message boxes,
credits, closing, and what a screen reader gets."""

import math
import os
import unittest
from collections import Counter

import a11y
from texts import (ALWAYS, CAPTION as TITLE, CAPTION_CREDIT, DIAGNOSE as DIAGNOSE_NAME, FAREWELL,
                   FAREWELL_TITLE, incomplete, INCOMPLETE_TITLE, INSTRUCTIONS, NEVER, NOTE,
                   SOMETIMES, spoken, VERDICTS)
from harness import dismiss_farewell, main, Program
from layout import DIAGNOSE, MAIN_SIZE, SOURCE, frame_bare_point, option_point
from screen import pixels, still_picture
from waits import Failure, wait_for
from xserver import WindowManager, XServer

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
        return a11y.children(self.frames()[item])[1:]  # after the caption

    def button(self, caption):
        for c in a11y.children(self.main):
            if a11y.role(c) == a11y.PUSH_BUTTON and a11y.name(c) == caption:
                return c
        raise AssertionError(f'no button {caption!r}')

    def verdict_label(self):
        # Label2, the first label in tab order (the note is the other).
        return [c for c in a11y.children(self.main) if a11y.role(c) == a11y.LABEL][0]

    def verdict(self):
        return a11y.text(self.verdict_label())

    def farewell_ends_the_program(self):
        def read(_box):
            box = a11y.top_level(self.tree, a11y.DIALOG, FAREWELL_TITLE)
            text, = [c for c in a11y.children(box) if a11y.name(c) == spoken(FAREWELL)]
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
        # The verdict has the focus, which Tab takes on to Source.
        wait_for('the verdict focused', lambda: 'focused' in a11y.states(self.verdict_label()))
        self.shot('verdict')

        # Source, then back, by keyboard alone.
        self.x.key('Tab')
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
        # A dialog, as a Windows message box is: Orca brailles its text.
        dialog = a11y.top_level(self.tree, a11y.DIALOG, INCOMPLETE_TITLE)
        text, = [c for c in a11y.children(dialog) if a11y.name(c) == spoken(incomplete(2))]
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
        # Its name is the title; the caption for the window system is
        # untouched. The instructions and the note are the description of
        # the answer focused as it opens, until the focus first leaves it.
        # Names are the visible words without decoration (runs of spaces,
        # parentheses, lone dots).
        self.assertEqual(self.x.name_of(self.app.main), TITLE)
        self.assertEqual(a11y.name(self.main), 'Tirvalo')
        self.main.clear_cache()
        self.assertEqual(self.main.description, '')
        first = self.options(0)[0]
        first.clear_cache()
        self.assertEqual(first.description, f'{spoken(INSTRUCTIONS)}. {spoken(NOTE)}')
        frames = self.frames()
        self.assertEqual(len(frames), 20)
        self.assertEqual(a11y.name(frames[0]), '0 يسيطر علي الشعور بالذنب')
        self.assertEqual(a11y.name(frames[2]),
                         '2 أشعر بأني فقدت القدرة على إظهار أو تقبل عواطف و أنفعالات الآخرين')
        for item, frame in enumerate(frames):
            self.assertTrue(a11y.name(frame).startswith(f'{item} '), item)
            # The caption first, as the text on screen that review reads.
            caption, *options = a11y.children(frame)
            self.assertEqual(a11y.role(caption), a11y.LABEL)
            self.assertEqual(spoken(a11y.text(caption)), a11y.name(frame))
            self.assertEqual(a11y.text_direction(caption), 'rtl')
            self.assertEqual([a11y.role(o) for o in options], [a11y.RADIO_BUTTON] * 3)
            self.assertEqual([a11y.name(o) for o in options], [NEVER, SOMETIMES, ALWAYS])
            for option in options:
                self.assertTrue({'enabled', 'focusable', 'showing'} <= a11y.states(option),
                                a11y.states(option))
        self.x.focus(self.app.main)
        wait_for('the first option focused',
                 lambda: 'focused' in a11y.states(self.options(0)[0]))

        # Diagnose, the verdict, the two texts (the instructions as the
        # status bar, which screen readers read on request, with the note and
        # the credit as its description), the other buttons; the hidden score boxes are not
        # offered.
        controls = [c for c in a11y.children(self.main) if a11y.role(c) != a11y.PANEL]
        self.assertEqual([a11y.role(c) for c in controls],
                         [a11y.PUSH_BUTTON, a11y.LABEL, a11y.STATUS_BAR, a11y.PUSH_BUTTON,
                          a11y.PUSH_BUTTON, a11y.LABEL])
        # The instructions and the note, after the verdict.
        labels = [c for c in controls if a11y.role(c) in (a11y.LABEL, a11y.STATUS_BAR)][1:]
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
        # A label that has the focus, named by its text: what every screen
        # reader says first and brailles.
        verdict = self.verdict_label()
        self.assertEqual(a11y.name(verdict), spoken(VERDICTS[4]))
        wait_for('the verdict focused', lambda: 'focused' in a11y.states(verdict))
        self.assertEqual(a11y.text_direction(verdict), 'rtl')
        # Screen readers learn of the new verdict as inserted text...
        # (The bus may be slow to deliver on a loaded machine.)
        wait_for('the verdict announced', lambda: any(
            kind == 'object:text-changed:insert' and data == VERDICTS[4]
            for kind, _, data in events.pump()), 60)
        # ...and of its clearing, when an answer changes, as removed text.
        a11y.toggle(self.options(3)[1])
        wait_for('the verdict cleared', lambda: any(
            kind == 'object:text-changed:delete' and data == VERDICTS[4]
            for kind, _, data in events.pump()))
        self.assertEqual(self.verdict(), '')


def ink_box(xserver, left, top, width, height):
    """The box around what differs from the commonest colour in a part of
    the screen (left, top, right, bottom, inclusive), or None."""
    colours = pixels(xserver, left, top, width, height)
    ground = Counter(colours.values()).most_common(1)[0][0]

    def far(rgb):
        return sum(abs(((rgb >> s) & 0xFF) - ((ground >> s) & 0xFF)) for s in (0, 8, 16)) > 150
    ink = [(x, y) for (x, y), rgb in colours.items() if far(rgb)]
    if not ink:
        return None
    xs, ys = [x for x, _ in ink], [y for _, y in ink]
    return left + min(xs), top + min(ys), left + max(xs), top + max(ys)


class TextsWhereDrawn(unittest.TestCase):
    """Where assistive technology is told each text lies is where the screen
    shows it, at every scale: what review by position, mouse review and
    magnifiers go by."""

    def show(self, scale, by):
        """The program at `scale`, set `by` Qt's variable or the desktop's
        Xft.dpi."""
        width, height = (int(side * scale) for side in MAIN_SIZE)
        x = XServer(width + 200, height + 200)
        self.addCleanup(x.stop)
        env = {}
        if by == 'Xft.dpi':
            # As xrdb leaves it, where Qt reads it.
            x.run('xprop', '-root', '-f', 'RESOURCE_MANAGER', '8s', '-set', 'RESOURCE_MANAGER',
                  f'Xft.dpi:\t{int(96 * scale)}\n')
        else:
            env['QT_SCALE_FACTOR'] = str(scale)
        if WINDOW_MANAGER:
            self.addCleanup(WindowManager(x, WINDOW_MANAGER).stop)
        app = Program(BINARY, x, env=env)
        self.addCleanup(app.kill)
        main = a11y.top_level(a11y.application(), a11y.FRAME, 'Tirvalo')
        return x, app, main

    def assertInkFills(self, x, node, scale, what):
        """The characters' boxes together frame the text's ink, give or take
        a side bearing; the first character stands where reading starts."""
        count = node.queryText().characterCount
        boxes = [a11y.character_extents(node, i) for i in range(count)]
        boxes = [b for b in boxes if b[2] > 0]
        self.assertTrue(boxes, what)
        left = min(b[0] for b in boxes)
        top = min(b[1] for b in boxes)
        right = max(b[0] + b[2] for b in boxes)
        bottom = max(b[1] + b[3] for b in boxes)
        margin = math.ceil(2 * scale)
        ink = ink_box(x, left - margin, top, right - left + 2 * margin, bottom - top)
        self.assertIsNotNone(ink, what)
        # Its ends, left and right (the band's height is the boxes' own).
        tolerance = math.ceil(2 * scale)
        self.assertLessEqual(abs(ink[0] - left), tolerance, f'{what}: left')
        self.assertLessEqual(abs(ink[2] - (right - 1)), tolerance, f'{what}: right')
        first = a11y.character_extents(node, 0)
        line_end = max(b[0] + b[2] for b in boxes if b[1] == first[1])
        self.assertLessEqual(abs(first[0] + first[2] - line_end), tolerance,
                             f'{what}: starts at the right')

    def test_at_every_scale(self):
        for scale, by in ((1, 'QT_SCALE_FACTOR'), (1.5, 'QT_SCALE_FACTOR'),
                          (2, 'QT_SCALE_FACTOR'), (2, 'Xft.dpi')):
            with self.subTest(scale=scale, by=by):
                x, app, main = self.show(scale, by)
                # To the pixel, but for the half pixel a position halved
                # loses in Qt's own coordinates.
                told, drawn = a11y.extents(main), x.geometry(app.main)
                self.assertEqual(drawn[2:], tuple(round(side * scale) for side in MAIN_SIZE))
                self.assertTrue(all(abs(a - b) <= math.ceil(scale) - 1
                                    for a, b in zip(told, drawn)),
                                (told, drawn))
                frames = [c for c in a11y.children(main) if a11y.role(c) == a11y.PANEL]
                # The instructions and the note (the verdict is empty).
                texts = [c for c in a11y.children(main)
                         if a11y.role(c) in (a11y.LABEL, a11y.STATUS_BAR) and a11y.text(c)]
                for item in (0, 2, 19):
                    caption = a11y.children(frames[item])[0]
                    self.assertInkFills(x, caption, scale, f'caption {item}')
                    # Mouse review: the caption under the pointer, and the
                    # character there.
                    cx, cy, cw, ch = a11y.character_extents(caption, 4)
                    at = a11y.object_at(frames[item], cx + cw // 2, cy + ch // 2)
                    self.assertEqual(a11y.role(at), a11y.LABEL, item)
                    self.assertEqual(a11y.offset_at(caption, cx + cw // 2, cy + ch // 2), 4)
                for text in texts:
                    self.assertInkFills(x, text, scale, a11y.text(text))
                # The instructions by their lines on screen, five of them.
                instructions = texts[0]
                lines, offset = [], 0
                while offset < len(INSTRUCTIONS):
                    lines.append(a11y.line_at(instructions, offset))
                    offset += len(lines[-1])
                self.assertEqual(''.join(lines), INSTRUCTIONS)
                self.assertEqual(len(lines), 5, lines)
                app.kill()


class NoActiveOutput(unittest.TestCase):
    """An X screen whose every output is off, as in a headless session or
    with the monitors asleep: Qt takes it for a screen of no pixels. The
    boxes show there as on any screen, pixel for pixel, and close."""

    def boxes(self, output):
        """The incomplete box's and the farewell's pictures, and the exit
        code, on a fresh X server, its output off unless `output`."""
        x = XServer()
        self.addCleanup(x.stop)
        if WINDOW_MANAGER:
            self.addCleanup(WindowManager(x, WINDOW_MANAGER).stop)
        if not output:
            # A frame buffer smaller than the output's mode: RandR takes the
            # output off its CRTC, then refuses the request.
            x.run('xrandr', '--fb', '800x600', check=False)
            self.assertEqual(x.run('xrandr', '--listactivemonitors').split('\n')[0],
                             'Monitors: 0')
        app = Program(BINARY, x)
        self.addCleanup(app.kill)
        tree = a11y.application()


        def diagnose():
            app.click_twips(*DIAGNOSE)

        def leave():
            x.focus(app.main)
            x.key('Escape')
        pictures = []
        for title, press in ((INCOMPLETE_TITLE, diagnose), (FAREWELL_TITLE, leave)):
            def opened():
                # Pressed again only while the program shows no box: a
                # loaded machine can lose a click or a key.
                if title not in a11y.showing_windows(tree):
                    press()
                try:
                    return x.window(title, 15)
                except Failure:
                    return None
            box = wait_for(f'the box {title!r}', opened, 60)
            pictures.append(still_picture(x, f'the box {title!r} drawn', ['-window', str(box)],
                                          steady=0.3, form='ppm'))
            x.focus(box)
            x.key('Return')
            if title == INCOMPLETE_TITLE:
                x.gone(title)
        return pictures, app.wait()

    def test_boxes_show_and_close(self):
        shown, code = self.boxes(output=False)
        self.assertEqual(code, 0)
        self.assertEqual(shown, self.boxes(output=True)[0])


class SmallScreen(unittest.TestCase):
    """A screen smaller than the window: it is placed with its top and its
    right edge, where every statement starts and where "always" stands, on
    screen (a window manager may also narrow it to the screen); on a screen
    wide enough for both, Diagnose as well. Judged by where the program says
    its controls are, and so what a person sees of them."""

    def shown(self, width, height):
        """Where the first statement's frame and Diagnose lie on a screen of
        `width` x `height`, once the first frame is on screen."""
        x = XServer(width, height)
        self.addCleanup(x.stop)
        if WINDOW_MANAGER:
            self.addCleanup(WindowManager(x, WINDOW_MANAGER).stop)
        app = Program(BINARY, x)
        self.addCleanup(app.kill)
        main = a11y.top_level(a11y.application(), a11y.FRAME, 'Tirvalo')
        first = [c for c in a11y.children(main) if a11y.role(c) == a11y.PANEL][0]
        diagnose = next(c for c in a11y.children(main)
                        if a11y.role(c) == a11y.PUSH_BUTTON and a11y.name(c) == DIAGNOSE_NAME)
        seen = []

        def on_screen():
            seen[:] = [a11y.extents(first), a11y.extents(diagnose)]
            left, top, w, h = seen[0]
            # Its right edge within a window manager's border of the screen's.
            return seen if width - 16 <= left + w <= width and top >= 0 else None
        try:
            return wait_for('the first statement on screen', on_screen, 30)
        except Failure as failure:
            raise Failure(f'{failure}; it and Diagnose were last at {seen}') from None

    def test_too_narrow_for_all_the_right_edge_and_top_shown(self):
        (left, top, width, height), _ = self.shown(640, 480)
        self.assertGreaterEqual(left, 0)  # the whole statement, its number first

    def test_wide_enough_for_diagnose_it_shows_too(self):
        first, (left, top, width, height) = self.shown(760, 560)
        self.assertGreaterEqual(left, 0)
        self.assertLessEqual(top + height, 560)


if __name__ == '__main__':
    main('the end-to-end tests')
