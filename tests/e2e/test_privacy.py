# SPDX-License-Identifier: GPL-3.0-or-later
"""The answers stay in the process: a whole questionnaire under strace opens
no file for writing, talks only to the display and the desktop bus, and
prints nothing of the answers; under valgrind it reads and writes no memory
it should not and loses none from the program's own code."""

import os
import re
import shutil
import tempfile
import unittest

from harness import dismiss_farewell, Program, private_session, take_whole_questionnaire
from xserver import XServer

BINARY = os.environ['TIRVALO_BINARY']
ARTIFACTS = os.environ.get('TIRVALO_ARTIFACTS', 'e2e-artifacts')
SLOW = 120  # seconds a step may take under valgrind
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sanitizers',
                            'valgrind.supp')

# Texts that would give an answer away if they reached the terminal.
SECRETS = ['أبدا', 'أحيانا', 'دائما', 'أنت مصاب', 'تحتاج إلى', 'أنت في صحة', 'Label1', 'score']

WRITE_FLAGS = re.compile(r'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND')


def fresh_user(test):
    """A home of its own, so nothing a previous run cached hides a write;
    removed after `test`."""
    home = tempfile.mkdtemp(prefix='tirvalo-home-')
    test.addCleanup(shutil.rmtree, home, True)
    return {'HOME': home, 'XDG_CACHE_HOME': os.path.join(home, '.cache'),
            'XDG_CONFIG_HOME': os.path.join(home, '.config')}


class Privacy(unittest.TestCase):
    def setUp(self):
        self.x = XServer()
        self.addCleanup(self.x.stop)
        os.makedirs(ARTIFACTS, exist_ok=True)

    def run_under(self, prefix, env):
        program = Program(BINARY, self.x, prefix=prefix, env=env, accessible=False)
        self.addCleanup(program.kill)
        self.assertEqual(take_whole_questionnaire(self.x, program, SLOW), 0)
        return program.output

    def test_makes_no_runtime_folder(self):
        # XDG_RUNTIME_DIR naming a missing folder, or unset: Qt would make
        # one (there, or in /tmp); Tirvalo points it at the private home.
        for runtime in ('missing', None):
            with self.subTest(runtime=runtime):
                env = fresh_user(self)
                env['XDG_RUNTIME_DIR'] = runtime and os.path.join(env['HOME'], 'no-runtime')
                log = os.path.join(ARTIFACTS, f'strace-runtime-{runtime}.log')
                program = Program(BINARY, self.x, env=env, accessible=False,
                                  prefix=['strace', '-f', '-qq', '-e', 'trace=mkdir,mkdirat',
                                          '-o', log])
                self.addCleanup(program.kill)
                self.x.focus(program.main)
                self.x.key('Escape')
                self.assertEqual(dismiss_farewell(self.x, program), 0)
                with open(log) as f:
                    made = [line.strip() for line in f if ' = -1 ' not in line
                            and re.search(r'\bmkdir(at)?\(', line)]
                self.assertEqual(made, [])

    def test_writes_no_file_and_sends_nothing(self):
        env = fresh_user(self)
        log = os.path.join(ARTIFACTS, 'strace.log')
        out, err = self.run_under(['strace', '-f', '-qq', '-e', 'trace=%file,%network', '-o', log],
                                  env)
        with open(log) as f:
            calls = [line for line in f if ' = -1 ' not in line]  # failed calls did nothing

        # Documented caches of the platform's libraries, each with its reason.
        allowed_writes = [
            # fontconfig keeps a per-user cache when the system one is stale.
            os.path.join(env['XDG_CACHE_HOME'], 'fontconfig') + '/',
        ]
        writes = []
        for line in calls:
            if re.search(r'\b(open|openat|creat)\(', line) and (
                    'creat(' in line or WRITE_FLAGS.search(line)):
                path = re.search(r'"([^"]*)"', line).group(1)
                if path.startswith('/dev/'):
                    continue  # devices, not files
                if not any(path.startswith(a) for a in allowed_writes):
                    writes.append(line.strip())
            elif re.search(r'\b(mkdir|mkdirat|rename|renameat2?|link|symlink|truncate)\(', line):
                path = re.search(r'"([^"]*)"', line).group(1)
                if not any(path.startswith(a.rstrip('/')) for a in allowed_writes):
                    writes.append(line.strip())
        self.assertEqual(writes, [], 'files written')

        display_socket = f'/tmp/.X11-unix/X{self.x.display[1:]}'
        bus = re.search(r'(?:path|abstract)=([^,;]+)', os.environ.get('DBUS_SESSION_BUS_ADDRESS', ''))
        allowed_peers = {display_socket} | ({bus.group(1)} if bus else set())
        sockets = [l for l in calls if re.search(r'\bsocket\(', l)]
        self.assertTrue(sockets, 'strace saw no socket at all: the trace is broken')
        self.assertEqual([l for l in sockets if 'AF_UNIX' not in l], [], 'non-local sockets')
        peers = set(re.findall(r'connect\(\d+, \{sa_family=AF_UNIX, sun_path=@?"([^"]+)"', ''.join(calls)))
        self.assertIn(display_socket, peers)
        self.assertEqual(peers - allowed_peers, set(), 'unexpected peers')
        self.assertEqual([l for l in calls if re.search(r'\b(bind|listen|sendto|sendmsg)\(', l)
                          and 'AF_INET' in l], [])

        self.assertEqual(out, '')
        for secret in SECRETS:
            self.assertNotIn(secret, err)
        print(f'\nstrace: {len(sockets)} sockets, peers {sorted(peers)}, '
              f'{len(writes)} files written', flush=True)

    def test_memory_is_clean(self):
        log = os.path.join(ARTIFACTS, 'valgrind.log')
        self.run_under(['valgrind', '--leak-check=full', '--show-leak-kinds=definite',
                        '--num-callers=40', f'--suppressions={SUPPRESSIONS}',
                        f'--log-file={log}'], fresh_user(self))
        with open(log) as f:
            report = f.read()
        self.assertRegex(report, r'ERROR SUMMARY', 'valgrind did not finish')
        invalid = re.findall(r'Invalid (?:read|write) of size \d+', report)
        self.assertEqual(invalid, [], 'invalid memory accesses; see ' + log)
        ours = re.compile(r'forms::|toolkit::|tirvalo::|\bmain \(main\.cpp')
        records = re.split(r'\n==\d+== \n', report)
        lost = [r for r in records if 'definitely lost in loss record' in r and ours.search(r)]
        self.assertEqual(lost, [], "memory lost from the program's own code; see " + log)
        summary = re.search(r'definitely lost: ([\d,]+) bytes in ([\d,]+) blocks', report)
        print(f'\nvalgrind: {len(invalid)} invalid accesses; definitely lost overall: '
              f'{summary.group(1) if summary else 0} bytes, none from our code', flush=True)


if __name__ == '__main__':
    private_session(__file__)
    unittest.main(verbosity=2)
