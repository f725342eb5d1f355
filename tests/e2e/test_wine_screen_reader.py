# SPDX-License-Identifier: GPL-3.0-or-later
"""tirvalo.exe under Wine as a Windows screen reader meets it. NVDA and
Narrator read programs through UI Automation, whose core Wine cannot serve a
client from; so a stand-in core (tests/windows/uia_recorder.cpp) takes its
place in the prefix, records every event Qt's bridge raises with what the
element then says of itself, and writes the tree whenever a window is asked
for its root (tests/windows/uia_ask.cpp, as a screen reader asks the window
in front). What NVDA would say of the events is worked out by the rules of
its own source (`nvda_says`), and checked at each step of a session by
keyboard and pointer.

The program runs alone, copied out of the build: its faces and Qt's Arabic
strings are inside it."""

import json
import os
import shutil
import tempfile
import unittest

from harness import dismiss_farewell, main, Program
from layout import DIAGNOSE, option_point, SOURCE
from waits import wait_for
from xserver import WindowManager, XServer
from texts import (ALWAYS, AUTHOR, FAREWELL, FAREWELL_TITLE, IDEA, incomplete, INCOMPLETE_TITLE,
                   INSTRUCTIONS, ITEMS, NEVER, NOTE, SOMETIMES, spoken, VERDICTS)
from wine import Wine

WINDOWS = os.environ.get('TIRVALO_WINDOWS_BUILD', 'build-windows')
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'wine-screen-reader-artifacts')

# UI Automation's numbers for what the test reads.
FOCUS_CHANGED, ELEMENT_SELECTED = 20005, 20012
NAME_PROPERTY, TOGGLE_STATE_PROPERTY = 30005, 30086
BUTTON, RADIO_BUTTON, TEXT, WINDOW = 50000, 50013, 50020, 50032
ROLE_WORDS = {BUTTON: 'button', RADIO_BUTTON: 'radio button', TEXT: ''}


def same(one, other):
    return bool(one and other) and one['id'] == other['id']


def nvda_says(records, focus=None):
    """What NVDA says of `records`, with `focus` the element it last took as
    the focus, by the rules in its source (source/UIAHandler/__init__.py,
    NVDAObjects/UIA/__init__.py, NVDAObjects/__init__.py):
    - a focus event speaks the element: its name, role and states (a radio
      button's IsSelected as "checked" or "not checked") and its
      description (FullDescription, or else HelpText);
      a second one for the focused element is dropped;
    - ElementSelected ("UIA_elementSelected", then "selection" and
      "stateChange") and a toggle-state change speak the states of the
      element only if it is the focus;
    - a name change ("nameChange") speaks only for the focus;
    - a notification speaks its text;
    - a text change ("textChange") is acted on only for editable text,
      terminals and live text, which no element here is.
    Returns the utterances and the focus after them."""
    said = []

    def states(element):
        if element['type'] == RADIO_BUTTON:
            return 'checked' if element.get('selected') else 'not checked'
        return ''

    for record in records:
        element = record.get('element')
        if record.get('event') == FOCUS_CHANGED:
            if same(element, focus):
                continue
            focus = element
            words = [element['name'] or '', ROLE_WORDS.get(element['type'], ''),
                     states(element), element.get('description') or element.get('help') or '']
            said.append(' '.join(w for w in words if w))
        elif record.get('event') == ELEMENT_SELECTED or (
                record.get('property') == TOGGLE_STATE_PROPERTY):
            if same(element, focus):
                focus = element
                said.append(states(element))
        elif record.get('property') == NAME_PROPERTY:
            if same(element, focus):
                said.append(record['value'])
        elif 'notification' in record:
            said.append(record['notification'])
    return said, focus


def in_front(name):
    """For `ask_until`: the window in front is named `name`."""
    return lambda _, elements: elements[0]['name'] == name


class Recorder:
    """The stand-in core's log, read as it grows."""

    def __init__(self, path):
        self.path = path
        open(path, 'w').close()
        self.records = []
        self._read = 0
        self._mark = 0

    def read(self):
        with open(self.path, 'rb') as f:
            f.seek(self._read)
            chunk = f.read()
        cut = chunk.rfind(b'\n') + 1
        self._read += cut
        self.records += [json.loads(line) for line in chunk[:cut].decode().splitlines()]
        return self.records

    def since(self):
        return self.read()[self._mark:]

    def mark(self):
        self._mark = len(self.read())


class WindowsScreenReader(unittest.TestCase):
    def setUp(self):
        exe = os.path.join(WINDOWS, 'out', 'tirvalo.exe')
        if not os.path.exists(exe):
            self.fail(f'{exe} is missing: run make windows first')
        self.x = XServer()
        self.addCleanup(self.x.stop)
        self.addCleanup(WindowManager(self.x, 'openbox').stop)
        self.wine = Wine(self.x, installer=None)  # the program alone, nothing installed
        self.addCleanup(self.wine.stop)
        # The stand-in core where Windows keeps its own, used in place of
        # Wine's.
        system = os.path.join(self.wine.prefix, 'drive_c', 'windows', 'system32')
        shutil.copy(os.path.join(WINDOWS, 'UIAutomationCore.dll'),
                    os.path.join(system, 'uiautomationcore.dll'))
        self.wine.env['WINEDLLOVERRIDES'] += ';uiautomationcore=n'
        here = tempfile.mkdtemp(prefix='tirvalo-wine-uia-')
        self.addCleanup(shutil.rmtree, here, True)
        self.recorder = Recorder(os.path.join(here, 'uia.jsonl'))
        self.wine.env['TIRVALO_UIA_LOG'] = 'Z:' + self.recorder.path.replace('/', '\\')
        shutil.copy(os.path.join(WINDOWS, 'uia_ask.exe'), here)
        self.ask_program = os.path.join(here, 'uia_ask.exe')
        shutil.copy(exe, here)
        self.app = Program(os.path.join(here, 'tirvalo.exe'), self.x, prefix=('wine',),
                           env=self.wine.env, accessible=False)
        self.addCleanup(self.app.kill)
        self.focus = None
        self.transcript = []
        self.addCleanup(self.keep_transcript)

    def keep_transcript(self):
        os.makedirs(ARTIFACTS, exist_ok=True)
        with open(os.path.join(ARTIFACTS, 'nvda-speech.txt'), 'w', encoding='utf-8') as f:
            f.write('\n'.join(self.transcript))
        shutil.copyfile(self.recorder.path, os.path.join(ARTIFACTS, 'uia.jsonl'))

    def ask_until(self, what, condition):
        """`ask` again until its answer meets `condition`: a window just
        opened may not yet be the one in front."""
        answer = []

        def answered():
            answer[:] = self.ask(what)
            return condition(*answer)
        wait_for(what, answered, 60)
        return answer

    def ask(self, what):
        """The tree of the window in front, as a screen reader reads it when
        the window comes to the front or the person asks where the focus is:
        the innermost element with the keyboard focus (the window around it
        has it too), in a list, and every element."""
        count = len(self.recorder.read())
        self.wine.run('wine', self.ask_program, timeout=60)
        record = wait_for(f'the tree of {what}', lambda: next(
            (r for r in self.recorder.read()[count:] if 'tree' in r), None))
        elements = record['elements']
        focused = [e for e in elements if e.get('focused')][-1:]
        self.transcript.append(f'== tree of {what}: focus on '
                               f'{focused[0]["name"] if focused else None!r}')
        return focused, elements

    def step(self, what, act, done):
        """Does `act`, waits until the events since say `done(said, records)`,
        and returns what NVDA would say of them."""
        self.recorder.mark()
        act()
        found = []

        def heard():
            records = self.recorder.since()
            said, focus = nvda_says(records, self.focus)
            found[:] = [said, focus, records]
            return done(said, records)
        try:
            wait_for(what, heard, 30)
        finally:
            if found:
                self.transcript.append(f'== {what}\n' + '\n'.join(found[0]) + '\n')
        said, self.focus, records = found
        return said, records

    def test_a_whole_session(self):
        # The window in front: its name, the focus on the first answer of
        # the first statement, unchosen, with the instructions and the note.
        focused, elements = self.ask('the window at start')
        self.assertEqual((elements[0]['type'], elements[0]['name']), (WINDOW, 'Tirvalo'))
        self.assertEqual([(e['type'], e['name']) for e in focused], [(RADIO_BUTTON, NEVER)])
        self.assertFalse(focused[0]['selected'])
        self.assertEqual(focused[0]['description'], f'{spoken(INSTRUCTIONS)}. {spoken(NOTE)}')
        for item in ITEMS:
            self.assertIn(spoken(item), [e['name'] for e in elements])
        self.focus = focused[0]

        # Space chooses it: the focused answer is said to be checked.
        said, _ = self.step('Space on an answer', lambda: self.x.key('space'),
                            lambda said, _: said)
        self.assertEqual(said, ['checked'])

        # Tab into statement 1: its answer, unchosen; Right chooses the next
        # and takes the focus there already chosen, never said unchosen.
        said, _ = self.step('Tab', lambda: self.x.key('Tab'), lambda said, _: said)
        self.assertEqual(len(said), 1, said)
        self.assertIn('not checked', said[0])
        said, _ = self.step('Right', lambda: self.x.key('Right'),
                                  lambda said, _: any(' checked' in s for s in said))
        self.assertFalse([s for s in said if 'not checked' in s], said)

        # A click on an answer elsewhere: said once, chosen.
        said, _ = self.step('a click on an answer', lambda: self.app.click_twips(
            *option_point(5, 3)), lambda said, _: any(ALWAYS in s for s in said))
        self.assertEqual([s for s in said if ALWAYS in s], [f'{ALWAYS} radio button checked'])
        self.assertFalse([s for s in said if 'not checked' in s], said)

        # Diagnose with answers missing (statement 2 is the first): the box
        # in front has its text and an OK in Arabic, from inside the program;
        # back, the focus is at statement 2, unchosen.
        self.app.click_twips(*DIAGNOSE)
        self.x.window(f'^{INCOMPLETE_TITLE}$', 60)
        focused, elements = self.ask('the incomplete-answers box')
        self.assertIn(spoken(incomplete(2)), [e['name'] for e in elements])
        self.assertEqual([(e['type'], e['name']) for e in focused], [(BUTTON, 'حسنًا')])
        said, _ = self.step('the main window again', lambda: self.x.key('Return'),
                            lambda said, _: any('not checked' in s for s in said))
        focused, _ = self.ask('the main window again')
        self.assertEqual(focused[0]['type'], RADIO_BUTTON)
        self.assertFalse(focused[0]['selected'])

        # Every statement "sometimes" by pointer (40), Tab to Diagnose, Space:
        # the verdict is the first and only thing said, and it is the focus
        # when asked again (NVDA+Tab).
        for item in range(20):
            self.app.click_twips(*option_point(item, 2))
        wait_for('the last answer', lambda: any(
            r.get('event') == FOCUS_CHANGED and r['element'].get('selected')
            and r['element']['name'] == SOMETIMES for r in self.recorder.read()[-3:]))
        self.step('Diagnose', lambda: self.x.key('Tab'), lambda said, _: said)
        verdict = spoken(VERDICTS[3])
        said, _ = self.step('the verdict', lambda: self.x.key('space'),
                                  lambda said, _: any(verdict in s for s in said))
        self.assertEqual(said[0], verdict, said)
        self.assertEqual(sum(s.count(verdict) for s in said), 1, said)
        self.assertFalse([s for s in said if 'المصدر' in s], said)
        focused, _ = self.ask('the verdict, where the focus is')
        self.assertEqual([(e['type'], e['name']) for e in focused], [(TEXT, verdict)])

        # A changed answer: the answer, chosen, and nothing of the verdict.
        said, _ = self.step('a changed answer', lambda: self.app.click_twips(
            *option_point(3, 3)), lambda said, _: any(ALWAYS in s for s in said))
        self.assertEqual(said, [f'{ALWAYS} radio button checked'])

        # The credits, in front with their texts; Esc back, Esc to the
        # farewell, in front with its text and OK.
        self.app.click_twips(*SOURCE)
        _, elements = self.ask_until('the credits', in_front('المصدر'))
        names = [e['name'] for e in elements]
        self.assertIn(spoken(IDEA), names)
        self.assertIn(spoken(AUTHOR), names)
        self.x.key('Escape')
        self.ask_until('the main window again', in_front('Tirvalo'))
        self.x.key('Escape')
        box = self.x.window(f'^{FAREWELL_TITLE}$', 60)
        focused, elements = self.ask('the farewell box')
        self.assertIn(spoken(FAREWELL), [e['name'] for e in elements])
        self.assertEqual([(e['type'], e['name']) for e in focused], [(BUTTON, 'حسنًا')])
        self.assertEqual(dismiss_farewell(self.x, self.app, before=lambda _: box), 0)


if __name__ == '__main__':
    # In a private session, so that neither Wine nor openbox writes into the
    # home of whoever runs it.
    main('the Windows screen-reader test under Wine')
