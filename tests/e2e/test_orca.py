# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program read by the real Orca screen reader at its default
settings, under openbox, driven by the keyboard and the pointer as a blind
user's session would be, on an English and on an Arabic desktop. Every check
is on what Orca says, and on the voice speech-dispatcher speaks it in."""

import contextlib
import os
import shutil
import subprocess
import time
import unittest

import screen_reader
from harness import main, Program
from layout import DIAGNOSE, option_point
from waits import wait_for
from xserver import WindowManager, XServer
from texts import (ALWAYS, AUTHOR, CAPTION_CREDIT, FAREWELL, FAREWELL_TITLE, IDEA, incomplete,
                   INCOMPLETE_TITLE, INSTRUCTIONS, ITEMS, NEVER, NOTE, SOMETIMES, spoken,
                   TITLE, VERDICTS)

BINARY = os.environ['TIRVALO_BINARY']
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'orca-artifacts')

ITEM0, ITEM1, ITEM19 = spoken(ITEMS[0]), spoken(ITEMS[1]), spoken(ITEMS[19])
CREDIT = spoken(CAPTION_CREDIT)
BAND2, BAND3 = spoken(VERDICTS[2]), spoken(VERDICTS[3])


ORCA = screen_reader.orca_version()
# What Orca 48 (Debian 13) does not give as Orca 43 does, from its own code:
# on entering a radio button it names the button's group after the panel
# around it, which it has just named as the button's ancestor.
KNOWN_GAPS = {48: ('statement once',)}


def statement(item):
    """The words of item `item`'s statement as review reads them from the
    screen, its number and punctuation aside."""
    return ' '.join(spoken(ITEMS[item]).split()[1:])


def arabic(text):
    return any('\u0600' <= c <= '\u06ff' for c in text)


class Session:
    """Orca and the program on one desktop; the tests below run per language."""

    LANG = None
    ARABIC_VOICE = False

    def setUp(self):
        # Another Orca of the same user, as on a desktop where one already
        # runs: the test must neither fail because of it nor touch it.
        stand_in = os.path.join(os.environ['HOME'], 'other', 'orca')
        os.makedirs(os.path.dirname(stand_in), exist_ok=True)
        shutil.copy('/bin/sleep', stand_in)
        self.other = subprocess.Popen([stand_in, '600'])
        self.addCleanup(self.other.wait)
        self.addCleanup(self.other.kill)

        self.x = XServer()
        self.addCleanup(self.x.stop)
        wm = WindowManager(self.x, 'openbox')
        self.addCleanup(wm.stop)
        self.orca = screen_reader.Orca(self.x, self.LANG, self.ARABIC_VOICE)
        self.addCleanup(self.orca.stop)
        # Orca turns accessibility on itself.
        self.app = Program(BINARY, self.x, accessible=False,
                           env=screen_reader.desktop_env(self.x, self.LANG))
        self.addCleanup(self.app.kill)
        self.transcript = []
        self.addCleanup(self.keep_transcript)

    def keep_transcript(self):
        os.makedirs(ARTIFACTS, exist_ok=True)
        name = f'{self.LANG}{"-arabic-voice" if self.ARABIC_VOICE else ""}'
        with open(os.path.join(ARTIFACTS, f'{name}-speech.txt'), 'w', encoding='utf-8') as f:
            f.write('\n'.join(self.transcript))
        # Orca's own account of each event, for when its words are not the
        # expected ones.
        shutil.copyfile(self.orca.log, os.path.join(ARTIFACTS, f'{name}-orca-debug.txt'))

    def shot(self, name):
        self.x.screenshot(os.path.join(ARTIFACTS, f'{self.LANG}-{name}.png'))

    def hear(self, what, *needles):
        """What Orca said since the last step, once it has said all of `needles`
        and fallen quiet; the next step starts from here."""
        started = time.monotonic()
        self.orca.wait_to_say(what, *needles)
        self.first_said = time.monotonic()
        self.orca.quiet()
        said = self.orca.since()
        self.orca.mark()
        # What Orca said at each step, kept for people to read.
        self.transcript.append(f'== {what} (within {time.monotonic() - started:.1f} s)\n' +
                               '\n'.join(said) + '\n')
        return said

    def orca_key(self, key):
        """`key` with Insert, the Orca key, held down."""
        self.x.xdotool('keydown', 'Insert')
        self.x.key(key)
        self.x.xdotool('keyup', 'Insert')

    def review(self, until, most=40):
        """Orca's flat review of the window from its top (Orca+KP_7, then KP_9
        for each next line), line by line until `until(lines)` holds: what it
        said of each line, its runs of spaces as one."""
        lines = []
        while not until(lines):
            self.assertLess(len(lines), most, lines)
            if lines:
                start = len(self.orca.said())
                self.x.key('KP_Page_Up')
            else:
                # After the Orca key's echo, once Orca has gathered the
                # window's lines, which may take it a second.
                reviews = len(self.orca.reviews)
                self.orca_key('KP_Home')
                wait_for('the flat review', lambda: self.orca.said() and
                         len(self.orca.reviews) > reviews)
                start = self.orca.reviews[reviews]
            wait_for(f'review line {len(lines)}', lambda: len(self.orca.said()) > start)
            self.orca.quiet(settle=0.6)
            lines.append(' '.join(' '.join(self.orca.said()[start:]).split()))
            self.orca.mark()
        self.transcript.append('== flat review\n' + '\n'.join(lines) + '\n')
        return lines

    def assertInOrder(self, said, *needles):
        text = '\n'.join(said)
        at = 0
        for needle in needles:
            found = text.find(needle, at)
            self.assertGreaterEqual(found, 0, f'{needle!r} not said after position {at}: {said!r}')
            at = found + len(needle)

    def assertNotSaid(self, said, *texts):
        for text in texts:
            self.assertNotIn(text, '\n'.join(said))

    @contextlib.contextmanager
    def known_gap(self, gap):
        """Runs the checks of a behaviour that this Orca does not give yet: they
        must fail here (and pass on the versions without the gap), so that
        the day Orca or the program closes the gap, the test says so."""
        if gap not in KNOWN_GAPS.get(ORCA, ()):
            yield
            return
        try:
            yield
        except AssertionError:
            return
        self.fail(f'Orca {ORCA} now gives "{gap}": drop it from the known gaps')

    def assertVerdictFirst(self, said, verdict):
        """The verdict is the first thing said, but for the echo of the key
        and the role's word, or of the pointer's press: the button it
        pressed, which took the focus as it went down (Orca 48 may say it
        after it was disabled, as grayed)."""
        at = next(i for i, s in enumerate(said) if verdict in s)
        self.assertLessEqual(at, 2, said)
        self.assertTrue(all(len(s.split()) == 1 or s.startswith('التشخيص') for s in said[:at]),
                        said)

    def assertVerdictHeld(self, diagnose, verdict, what):
        """Diagnose, by `diagnose`: the verdict is the first thing said, once,
        and nothing of the focus moving on; the braille line holds it once
        Orca is quiet; Where Am I (the number pad's Enter) says it again."""
        braille_before = len(self.orca.braille)
        pressed = time.monotonic()
        diagnose()
        said = self.hear(what, verdict)
        self.transcript.append(f'(the verdict handed to speech {self.first_said - pressed:.2f} s '
                               'after the key)\n')
        self.assertEqual('\n'.join(said).count(verdict), 1, said)
        self.assertVerdictFirst(said, verdict)
        self.assertNotSaid(said, spoken(INSTRUCTIONS), TITLE, 'المصدر')
        shown = self.orca.braille[braille_before:]
        self.assertTrue(shown and verdict in shown[-1], shown)
        self.x.key('KP_Enter')
        said = self.hear('where am I', verdict)
        self.assertNotSaid(said, 'المصدر')
        self.assertTrue(verdict in self.orca.braille[-1], self.orca.braille[-3:])


class Desktop(Session):
    # Orca's own words, in the desktop's language, and where they differ by
    # Orca's version.
    ROLE_WORDS = {}
    ROLE_WORDS_OF_ORCA = {}

    def test_a_whole_session(self):
        words = dict(self.ROLE_WORDS, **self.ROLE_WORDS_OF_ORCA.get(ORCA, {}))

        # The window's name, where the focus is, unanswered, then the
        # instructions and the note once: that answer's description.
        said = self.hear('the window at start', ITEM0, NEVER, spoken(NOTE))
        self.assertInOrder(said, TITLE, words.get('frame', ''), ITEM0, NEVER,
                           words.get('unselected', ''), spoken(INSTRUCTIONS), spoken(NOTE))
        self.assertEqual('\n'.join(said).count(spoken(INSTRUCTIONS)), 1, said)
        self.shot('fresh')

        # On request (Orca+Enter twice, Orca's status-bar command, with Insert
        # as the Orca key held down): the instructions and the note again.
        braille_before = len(self.orca.braille)
        self.x.xdotool('keydown', 'Insert')
        self.x.xdotool('key', '--delay', '150', 'KP_Enter', 'KP_Enter')
        self.x.xdotool('keyup', 'Insert')
        said = self.hear('the status bar', CREDIT)
        self.assertInOrder(said, spoken(INSTRUCTIONS), words.get('status bar', ''), spoken(NOTE),
                           CREDIT)
        self.assertNotSaid(said, spoken(IDEA))
        # What Orca brailles for the request shows the status bar on purpose.
        on_request = range(braille_before, len(self.orca.braille))

        # Flat review from the top, line by line as the screen shows them:
        # each row's statements (the left column's first), then their
        # answers; the note and the button on lines of their own rows.
        lines = self.review(lambda lines: len(lines) > 1 and statement(19) in lines[-2])
        at = {item: next(i for i, line in enumerate(lines) if statement(item) in line)
              for item in range(20)}
        for item in range(10):
            self.assertEqual(at[item], at[item + 10], lines)  # one row
            self.assertInOrder([lines[at[item]]], statement(item + 10), statement(item))
            self.assertNotIn(NEVER, lines[at[item]])
            answers = lines[at[item] + 1]
            self.assertInOrder([answers], *[NEVER, SOMETIMES, ALWAYS] * 2)
        rows = [at[item] for item in range(10)]
        self.assertEqual(rows, sorted(set(rows)), 'rows from the top')
        self.assertTrue(any(spoken(NOTE).split()[-3] in line for line in lines), lines)
        self.x.key('KP_Subtract')  # out of flat review
        self.orca.quiet()
        self.orca.mark()

        # Tab into item 1: its statement once, then the option and its state.
        self.x.key('Tab')
        said = self.hear('item 1', SOMETIMES)
        self.assertInOrder(said, ITEM1, SOMETIMES, words.get('unselected', ''))
        with self.known_gap('statement once'):
            self.assertEqual(sum(line.count(ITEM1) for line in said), 1, said)
        self.x.key('space')
        self.hear('the answer', words.get('selected', ''))

        # Tab through the rest to Diagnose: item 0 was never answered. Back in
        # the window, the focus is at item 0, the one the box named: its
        # statement and option, and no instructions again.
        self.x.key(*['Tab'] * 19)
        self.hear('Diagnose', 'التشخيص')
        self.x.key('space')
        braille_before = len(self.orca.braille)
        said = self.hear('the incomplete-answers box', spoken(incomplete(0)))
        self.assertInOrder(said, INCOMPLETE_TITLE, spoken(incomplete(0)))
        # The braille line shows its message with its title.
        self.assertTrue(any(INCOMPLETE_TITLE in line and spoken(incomplete(0)) in line
                            for line in self.orca.braille[braille_before:]),
                        self.orca.braille[braille_before:])
        self.x.key('Return')
        said = self.hear('the main window again', ITEM0, NEVER)
        self.assertInOrder(said, TITLE, ITEM0, NEVER, words.get('unselected', ''))
        self.assertNotSaid(said, spoken(INSTRUCTIONS), spoken(NOTE), CREDIT)

        # Every item "sometimes" by pointer (40, band 3), then Diagnose by
        # pointer: the verdict is the first thing said, once, and it stays on
        # the braille line; Where Am I says it again.
        for item in range(20):
            self.app.click_twips(*option_point(item, 2))
        self.hear('the last answer', ITEM19, SOMETIMES)
        self.assertVerdictHeld(lambda: self.app.click_twips(*DIAGNOSE), BAND3, 'the verdict')
        self.shot('verdict')

        # A changed answer clears the verdict silently: the option alone.
        self.app.click_twips(*option_point(3, 3))
        said = self.hear('the changed answer', ALWAYS)
        self.assertNotSaid(said, spoken(INSTRUCTIONS), BAND3, words.get('notification', BAND3))

        # Diagnose by Space: the verdict first again (41: band 2).
        self.x.key(*['Tab'] * 17)  # items 4 to 19, then Diagnose
        self.hear('Diagnose', 'التشخيص')
        self.assertVerdictHeld(lambda: self.x.key('space'), BAND2, 'the verdict by keyboard')

        # Tab goes on from the verdict to Source; the credits: a name that
        # means something, their texts, then Back; back in the window, no
        # instructions.
        self.x.key('Tab')
        self.hear('Source', 'المصدر')
        self.x.key('space')
        said = self.hear('the credits', 'رجوع')
        self.assertInOrder(said, 'المصدر', spoken(IDEA), spoken(AUTHOR), 'رجوع')
        self.assertNotSaid(said, 'Form2')
        self.shot('credits')
        self.x.key('Escape')
        said = self.hear('the main window again', 'المصدر')
        self.assertNotSaid(said, spoken(INSTRUCTIONS), CREDIT)

        # Esc: the farewell box, its title and text; OK ends the program.
        self.x.key('Escape')
        said = self.hear('the farewell box', spoken(FAREWELL))
        self.assertInOrder(said, FAREWELL_TITLE, spoken(FAREWELL))
        self.x.key('Return')
        code = self.app.wait()
        self.assertEqual(code, 0, self.app.output[1][-4000:])

        # No braille line of a focused control carries the window's texts but
        # the opening answer's: Orca 48 brailles a description after its
        # control, so that line ends with them.
        self.assertFalse([line for at, line in enumerate(self.orca.braille)
                          if spoken(INSTRUCTIONS) in line and at not in on_request
                          and not line.rstrip().endswith(spoken(NOTE))])
        # The other Orca is still there, untouched.
        self.assertIsNone(self.other.poll())


class EnglishDesktop(Desktop, unittest.TestCase):
    LANG = 'en_US'
    ROLE_WORDS = {'frame': 'frame', 'unselected': 'not selected radio button',
                  'selected': 'selected', 'notification': 'notification',
                  'status bar': 'statusbar'}
    ROLE_WORDS_OF_ORCA = {48: {'status bar': 'status bar'}}


class ArabicDesktop(Desktop, unittest.TestCase):
    LANG = 'ar_EG'
    # Orca 43's Arabic catalogue leaves this one in English, Orca 48's the
    # status bar too.
    ROLE_WORDS = {'notification': 'notification', 'status bar': 'شريط الحالة'}
    ROLE_WORDS_OF_ORCA = {48: {'status bar': 'status bar'}}


class ArabicVoiceOnEnglishDesktop(Session, unittest.TestCase):
    """Orca's settings for Tirvalo choose the Arabic voice, as the README says."""

    LANG = 'en_US'
    ARABIC_VOICE = True

    def test_arabic_texts_in_the_arabic_voice(self):
        self.hear('the window at start', ITEM0, NEVER, spoken(NOTE))
        self.x.key('Tab')
        self.hear('item 1', SOMETIMES)
        # The verdict, by pointer, first and in the Arabic voice too.
        for item in range(20):
            self.app.click_twips(*option_point(item, 2))
        self.hear('the last answer', ITEM19, SOMETIMES)
        self.assertVerdictHeld(lambda: self.app.click_twips(*DIAGNOSE), BAND3, 'the verdict')
        voices = [(text, language, voice) for text, language, voice in self.orca.voices()
                  if arabic(text)]
        self.assertTrue(any(BAND3 in text for text, _, _ in voices), voices)
        self.assertTrue(any(ITEM1 in text for text, _, _ in voices), voices)
        self.assertTrue(any(spoken(INSTRUCTIONS) in text for text, _, _ in voices), voices)
        for text, language, voice in voices:
            self.assertEqual((language, voice), ('ar', 'Arabic'), text)


if __name__ == '__main__':
    main('the Orca test', screen_reader.prepare_speech)
