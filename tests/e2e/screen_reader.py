# SPDX-License-Identifier: GPL-3.0-or-later
"""The Orca screen reader, run for real against the program, and what it says.

Orca runs in a private desktop session (harness.private_session) with the
accessibility bus enabled, speech through speech-dispatcher and espeak-ng
into libao's null driver, and openbox as the window manager. What Orca says is
read from its debug file, where every utterance is a line that starts with
"SPEECH OUTPUT:"; the voice that spoke it, from speech-dispatcher's log.

Orca refuses to start while another Orca of the same user runs, and finds it
by listing processes; so each Orca here runs in a process-ID namespace of its
own, where it sees no other Orca and no other Orca is touched.
"""

import json
import os
import re
import subprocess
import time

from waits import end, Failure, wait_for

# What Orca 43 and Orca 48 log as they enter their event loop, once every
# listener is registered.
LISTENING = ('ORCA: Starting ATSPI registry.', 'ORCA: Starting Atspi main event loop')

# Makes Orca's debug file line-buffered, so each utterance can be read as soon
# as it is said. Nothing else is changed from Orca's defaults.
CUSTOMIZATIONS = '''\
from orca import debug
if debug.debugFile and not debug.debugFile.line_buffering:
    debug.debugFile.reconfigure(line_buffering=True)
'''

# The desktop languages the test runs Orca in, built into the session's own
# folder (LOCPATH) so that the machine's locale set does not matter.
LOCALES = ('en_US', 'ar_EG')

# What a person sets in Orca's preferences for Tirvalo alone (Orca+Ctrl+Space
# with Tirvalo focused, Voice, Person "Arabic"): Orca keeps it as
# application settings, named after the program.
ARABIC_VOICE = {'profiles': {'default': {'general': {'voices': {'default': {
    'established': True,
    'family': {'name': 'Arabic', 'lang': 'ar', 'dialect': '', 'variant': 'none'}}}}}}}


def prepare_speech(home):
    """Speech into libao's null driver, so utterances complete as on a desktop."""
    with open(os.path.join(home, '.libao'), 'w') as f:
        f.write('default_driver=null\n')
    # speech-dispatcher speaks through PulseAudio by default, and with no
    # sound server it never finishes an utterance, which stalls Orca.
    config = os.path.join(home, '.config', 'speech-dispatcher')
    os.makedirs(config)
    with open('/etc/speech-dispatcher/speechd.conf') as f:
        speechd = f.read()
    with open(os.path.join(config, 'speechd.conf'), 'w') as f:
        # Level 5 logs the language and voice of every message.
        f.write(speechd + '\nAudioOutputMethod "libao"\nLogLevel 5\n')
    locales = os.path.join(home, 'locale')
    os.makedirs(locales)
    for name in LOCALES:
        subprocess.run(['localedef', '-i', name, '-f', 'UTF-8',
                        os.path.join(locales, f'{name}.UTF-8')], check=True)


def orca_version():
    """Orca's major version: its words differ from one to the next."""
    out = subprocess.run(['orca', '--version'], capture_output=True, text=True,
                         check=True).stdout
    return int(re.search(r'(\d+)\.\d', out).group(1))  # '43.1', 'Orca version 48.1, ...'


def isolated(command):
    """`command` in a process-ID namespace of its own with its own /proc,
    ended with SIGTERM when the returned process is; as a normal user inside
    a user namespace, which is what lets it make one."""
    prefix = ['unshare', '--pid', '--fork', '--mount-proc', '--kill-child=SIGTERM']
    if os.geteuid() != 0:
        prefix[1:1] = ['--user', '--map-root-user']
    return prefix + command


def desktop_env(xserver, lang):
    """The environment of a desktop in language `lang` (en_US, ar_EG)."""
    # LC_ALL overrides every other LC_ variable; an empty LANGUAGE is ignored.
    return dict(xserver.env(), LANG=f'{lang}.UTF-8', LC_ALL=f'{lang}.UTF-8', LANGUAGE='',
                LOCPATH=os.path.join(os.environ['HOME'], 'locale'))


class Orca:
    """Orca on the X server of `xserver`, in the private session, on a desktop
    in language `lang`; `arabic_voice` gives Tirvalo the Arabic voice in
    Orca's settings for it."""

    def __init__(self, xserver, lang='en_US', arabic_voice=False):
        home = os.environ['HOME']
        prefs = os.path.join(home, f'orca-prefs-{lang}-{int(arabic_voice)}')
        os.makedirs(os.path.join(prefs, 'app-settings'), exist_ok=True)
        with open(os.path.join(prefs, 'orca-customizations.py'), 'w') as f:
            f.write(CUSTOMIZATIONS)
        if arabic_voice:
            with open(os.path.join(prefs, 'app-settings', 'tirvalo.conf'), 'w') as f:
                json.dump(ARABIC_VOICE, f)
        self.log = os.path.join(home, 'orca-debug.txt')
        open(self.log, 'w').close()
        self.speechd_log = os.path.join(os.environ['XDG_RUNTIME_DIR'], 'speech-dispatcher',
                                        'log', 'speech-dispatcher.log')
        # Earlier sessions' messages are not this Orca's.
        self._speechd_start = (os.path.getsize(self.speechd_log)
                               if os.path.exists(self.speechd_log) else 0)
        xserver.run('busctl', '--user', 'set-property', 'org.a11y.Bus', '/org/a11y/bus',
                    'org.a11y.Status', 'IsEnabled', 'b', 'true')
        self.process = subprocess.Popen(
            isolated(['orca', '--debug-file', self.log, '-u', prefs]),
            env=desktop_env(xserver, lang), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            text=True)
        self._read = 0
        self._lines = []
        self.braille = []
        # Where in the utterances each flat review began: Orca has read the
        # window's lines by then, and says the first next.
        self.reviews = []
        try:
            # Orca's first words, in whatever language, and its event loop:
            # Orca 48 speaks before it listens, and a program that starts in
            # between may never tell it of its window.
            wait_for('Orca to start', lambda: self._alive() and self.said() and self._listening(),
                     30)
        except Failure:
            self.stop()
            raise
        self.mark()

    def _listening(self):
        with open(self.log, encoding='utf-8', errors='replace') as f:
            log = f.read()
        return any(line in log for line in LISTENING)

    def _alive(self):
        if self.process.poll() is not None:
            out = self.process.stdout.read()
            raise Failure(f'Orca ended with exit code {self.process.returncode}:\n{out}')
        return True

    def said(self):
        """Every utterance so far, in order."""
        with open(self.log, encoding='utf-8', errors='replace') as f:
            f.seek(self._read)
            chunk = f.read()
        # Only whole lines: the last may still be being written.
        cut = chunk.rfind('\n') + 1
        self._read += len(chunk[:cut].encode('utf-8', errors='replace'))
        for line in chunk[:cut].splitlines():
            _, found, said = line.partition("SPEECH OUTPUT: '")
            if found:
                # The utterance, a quote, then perhaps its voice in braces
                # (a list of them for a line of flat review).
                voice = list(re.finditer(r"'\s?\[?\{", said))
                self._lines.append(said[:voice[-1].start()]
                                   if voice and said.endswith(('}', '}]'))
                                   else said[:-1] if said.endswith("'") else said)
            if 'FLAT REVIEW: Zones clustered into' in line:
                self.reviews.append(len(self._lines))
            _, found, shown = line.partition("BRAILLE LINE:  '")
            if found:
                self.braille.append(shown[:-1])
        return list(self._lines)

    def voices(self):
        """(text, language, voice) of every message speech-dispatcher spoke."""
        with open(self.speechd_log, 'rb') as f:
            f.seek(self._speechd_start)
            lines = f.read().decode('utf-8', errors='replace').splitlines()
        spoken, text, language = [], None, None
        for line in lines:
            _, found, incoming = line.partition('Incoming text: |')
            if found:
                text, language = re.sub(r'<[^>]+>', '', incoming.rstrip('|')), None
            elif text is not None and line.startswith('language='):
                language = line.partition('=')[2]
            elif text is not None and line.startswith('synthesis_voice='):
                spoken.append((text, language, line.partition('=')[2]))
                text = None
        return spoken

    def mark(self):
        """Forgets what was said so far; `since` then returns what follows."""
        self._mark = len(self.said())

    def since(self):
        return self.said()[self._mark:]

    def wait_to_say(self, what, *needles, timeout=20):
        """Waits until every one of `needles` has been said since the mark, and
        returns the utterances since the mark."""
        def heard():
            lines = self.since()
            text = '\n'.join(lines)
            return lines if all(n in text for n in needles) else None
        try:
            return wait_for(what, heard, timeout)
        except Failure:
            raise Failure(f'Orca did not say {what}; it said: {self.since()!r}') from None

    def quiet(self, settle=1.5, timeout=20):
        """Waits until Orca has said nothing new for `settle` seconds."""
        deadline = time.monotonic() + timeout
        count, since = len(self.said()), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = len(self.said())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= settle:
                return
        raise Failure('Orca never fell quiet')

    def stop(self):
        end(self.process, 10)
        self.process.stdout.close()
