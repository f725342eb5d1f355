# SPDX-License-Identifier: GPL-3.0-or-later
"""The Orca screen reader, run for real against the program, and what it says.

Orca runs in a private desktop session (harness.private_session) with the
accessibility bus enabled, speech through speech-dispatcher and espeak-ng
into libao's null driver, and openbox as the window manager. What Orca says is read from its debug file, where every
utterance is a line that starts with "SPEECH OUTPUT:".
"""

import os
import re
import subprocess
import time

from harness import Failure, wait_for

# Makes Orca's debug file line-buffered, so each utterance can be read as soon
# as it is said.
CUSTOMIZATIONS = '''\
from orca import debug
if debug.debugFile and not debug.debugFile.line_buffering:
    debug.debugFile.reconfigure(line_buffering=True)
# Off by default; on, Orca says where an option stands in its item.
from orca import settings
settings.enablePositionSpeaking = True
'''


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
        f.write(speechd + '\nAudioOutputMethod "libao"\n')


def other_orcas():
    out = subprocess.run(['pgrep', '-u', str(os.getuid()), '-x', 'orca'],
                         capture_output=True, text=True).stdout
    return [int(p) for p in out.split()]


class Orca:
    """Orca on the X server of `xserver`, in the private session."""

    def __init__(self, xserver):
        if other_orcas():
            raise Failure('another Orca of this user is running (pids '
                          f'{other_orcas()}); Orca refuses to start beside it, '
                          'so the screen-reader test cannot run')
        home = os.environ['HOME']
        prefs = os.path.join(home, 'orca-prefs')
        os.makedirs(prefs, exist_ok=True)
        with open(os.path.join(prefs, 'orca-customizations.py'), 'w') as f:
            f.write(CUSTOMIZATIONS)
        self.log = os.path.join(home, 'orca-debug.txt')
        open(self.log, 'w').close()
        xserver.run('busctl', '--user', 'set-property', 'org.a11y.Bus', '/org/a11y/bus',
                    'org.a11y.Status', 'IsEnabled', 'b', 'true')
        self.process = subprocess.Popen(
            ['orca', '--debug-file', self.log, '-u', prefs], env=xserver.env(),
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self._read = 0
        self._lines = []
        try:
            wait_for('Orca to start', lambda: self._alive() and
                     any('Screen reader on' in s for s in self.said()), 15)
        except Failure:
            self.stop()
            raise
        self.mark()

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
                # The utterance, a quote, then perhaps its voice in braces.
                said = re.sub(r"\s*\{[^{}]*\}$", '', said)
                self._lines.append(said[:-1] if said.endswith("'") else said)
        return list(self._lines)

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
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
