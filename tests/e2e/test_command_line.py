"""The program takes no command line, and says so; without a usable display
it says that instead. Neither ends in a crash."""

import os
import subprocess
import unittest

BINARY = os.environ['TIRVALO_BINARY']


def run(args=(), **env):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM')}
    environment.update(env)
    return subprocess.run([BINARY, *args], env=environment, capture_output=True, text=True,
                          timeout=30)


class CommandLine(unittest.TestCase):
    def check(self, result, code, message):
        self.assertEqual(result.returncode, code, result.stderr)  # a signal would be negative
        self.assertIn(message, result.stderr)
        self.assertEqual(result.stdout, '')

    def test_arguments_are_refused(self):
        cases = [['--help'], ['answers.txt'], ['-platform', 'offscreen'], ['-style', 'fusion'],
                 ['--unknown-qt-option'], ['', 'x']]
        for args in cases:
            with self.subTest(args=args):
                self.check(run(args, QT_QPA_PLATFORM='offscreen'), 2,
                           'tirvalo: takes no command-line arguments')

    def test_no_display(self):
        self.check(run(), 1, 'tirvalo: no display to open the window on')

    def test_unreachable_display(self):
        # A display number no X server listens on.
        self.check(run(DISPLAY=':65000'), 1, 'tirvalo: cannot open its window')

    def test_unknown_platform(self):
        self.check(run(QT_QPA_PLATFORM='no-such-platform'), 1, 'tirvalo: cannot open its window')


if __name__ == '__main__':
    unittest.main(verbosity=2)
