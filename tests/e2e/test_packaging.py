# SPDX-License-Identifier: GPL-3.0-or-later
"""Installs into a temporary prefix and builds the Debian package, checks
both with Debian's validators, and starts the packaged program. In a
throwaway system (the Debian 13 test root), also installs the packages
given in TIRVALO_DEBS with apt, runs the program and purges them."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import dismiss_farewell, Program
from xserver import XServer

BUILD = os.environ['TIRVALO_BUILD_DIR']


def run(*args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f'{" ".join(args)} failed:\n{result.stdout}{result.stderr}')
    return result.stdout + result.stderr


class Packaging(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix='tirvalo-package-')
        self.addCleanup(shutil.rmtree, self.tmp, True)

    def test_installed_files_validate(self):
        prefix = os.path.join(self.tmp, 'prefix')
        run('cmake', '--install', BUILD, '--prefix', prefix)
        share = os.path.join(prefix, 'share')
        self.assertTrue(os.access(os.path.join(prefix, 'bin', 'tirvalo'), os.X_OK))
        self.assertEqual(run('desktop-file-validate',
                             os.path.join(share, 'applications', 'tirvalo.desktop')), '')
        run('appstreamcli', 'validate', '--pedantic', '--no-net',
            os.path.join(share, 'metainfo', 'org.example.tirvalo.metainfo.xml'))
        for size in (16, 32, 64, 128, 256):
            icon = os.path.join(share, 'icons', 'hicolor', f'{size}x{size}', 'apps', 'tirvalo.png')
            self.assertEqual(run('identify', '-format', '%wx%h', icon), f'{size}x{size}')

    def test_debian_package(self):
        out = os.path.join(self.tmp, 'deb')
        run('cpack', '-G', 'DEB', '-B', out, '--config', os.path.join(BUILD, 'CPackConfig.cmake'))
        deb, = glob.glob(os.path.join(out, '*.deb'))
        # Exactly these, whatever their versions (and Debian 13's t64
        # names): the libraries it links, as dpkg-shlibdeps finds them, its
        # fonts and Qt's Arabic strings; no Wayland library, which the scale
        # probe does without.
        depends = run('dpkg-deb', '-f', deb, 'Depends')
        self.assertEqual(sorted(re.sub(r'(t64)? \(.*\)$|t64$', '', d.strip())
                                for d in depends.split(',')),
                         ['fonts-dejavu-core', 'fonts-dejavu-extra', 'fonts-noto-core', 'libc6',
                          'libfontconfig1', 'libgcc-s1', 'libqt6core6', 'libqt6gui6',
                          'libqt6widgets6', 'libstdc++6', 'libxcb1', 'qt6-translations-l10n'])
        # Only recommended: on a Wayland desktop without XWayland.
        self.assertEqual(run('dpkg-deb', '-f', deb, 'Recommends').strip(), 'qt6-wayland')
        # lintian exits non-zero on any error. Its indexes go in the test's
        # own folder: it leaves them in TMPDIR.
        lintian_tmp = os.path.join(self.tmp, 'lintian')
        os.mkdir(lintian_tmp)
        run('lintian', '--fail-on', 'error', deb, env=dict(os.environ, TMPDIR=lintian_tmp))

        root = os.path.join(self.tmp, 'root')
        run('dpkg-deb', '-x', deb, root)
        x = XServer()
        self.addCleanup(x.stop)
        program = Program(os.path.join(root, 'usr', 'bin', 'tirvalo'), x, accessible=False)
        self.addCleanup(program.kill)
        self.assertIn('Tirvalo', x.name_of(program.main))
        self.assertIn('"tirvalo", "tirvalo"', x.prop(program.main, 'WM_CLASS'))
        icon = x.prop(program.main, '_NET_WM_ICON')
        self.assertIn('Icon (16 x 16)', icon)
        self.assertIn('Icon (32 x 32)', icon)
        x.focus(program.main)
        x.key('Escape')
        self.assertEqual(dismiss_farewell(x, program), 0)

    # Installing touches the system: only where the system is thrown away.
    @unittest.skipUnless(os.environ.get('TIRVALO_DEBS'), 'installs into the system; '
                         'tools/debian13/run does it in its throwaway root')
    def test_apt_installs_runs_and_purges(self):
        for deb in os.environ['TIRVALO_DEBS'].split():
            with self.subTest(deb=deb):
                env = dict(os.environ, DEBIAN_FRONTEND='noninteractive')
                said = run('apt-get', 'install', '-y', os.path.abspath(deb), env=env)
                # Everything it needs is there already: it alone is new.
                self.assertIn(' 1 newly installed', said)
                files = [f for f in run('dpkg-query', '-L', 'tirvalo').split()
                         if os.path.isfile(f)]
                self.assertIn('/usr/bin/tirvalo', files)
                x = XServer()
                program = Program('/usr/bin/tirvalo', x, accessible=False)
                try:
                    x.focus(program.main)
                    x.key('Escape')
                    self.assertEqual(dismiss_farewell(x, program), 0)
                finally:
                    program.kill()
                    x.stop()
                run('apt-get', 'purge', '-y', 'tirvalo', env=env)
                self.assertEqual([f for f in files if os.path.lexists(f)], [])
                status = subprocess.run(['dpkg-query', '-W', '-f=${db:Status-Status}', 'tirvalo'],
                                        capture_output=True, text=True).stdout
                self.assertIn(status, ('', 'not-installed'))


if __name__ == '__main__':
    unittest.main(verbosity=2)
