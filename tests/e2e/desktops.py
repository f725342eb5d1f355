# SPDX-License-Identifier: GPL-3.0-or-later
"""How many test desktops run on this machine at once.

Every test that starts an X server first takes one of a few places, kept
as locked files beside the shared caches, and holds it until its process
ends. CTest's parallel level counts the tests of one run only; two clones
or a CI run beside this one each start theirs too, and a desktop short of
processor time loses input and misses its deadlines. The places are shared
by every run on the machine, the Debian 13 leg included, so that however
many runs there are, no more desktops run than the processors carry.
"""

import fcntl
import os
import sys
import time

from waits import Failure

HELD = 'TIRVALO_DESKTOP_PLACE'  # set in a process holding a place, and in its children
LONGEST_WAIT = 1500  # seconds; the tests' CTest timeouts allow for it

_place = None


def folder():
    cache = os.environ.get('TIRVALO_CACHE') or os.path.join(
        os.environ.get('XDG_CACHE_HOME') or os.path.expanduser('~/.cache'), 'tirvalo')
    return os.path.join(cache, 'desktops')


def places():
    """One desktop for each three processors: the X server, what draws on
    it (a window manager, a compositor, Wine) and the program each want one
    at times."""
    wanted = os.environ.get('TIRVALO_DESKTOPS')
    if wanted:
        return max(1, int(wanted))
    return max(1, len(os.sched_getaffinity(0)) // 3)


def take():
    """Waits for a free place and holds it for the rest of this process.
    Children inherit it: a test's own helpers never wait on their parent."""
    global _place
    if _place is not None or os.environ.get(HELD):
        return
    os.makedirs(folder(), exist_ok=True)
    count = places()
    said = False
    deadline = time.monotonic() + LONGEST_WAIT
    while True:
        for number in range(count):
            path = os.path.join(folder(), f'{number}.lock')
            descriptor = os.open(path, os.O_RDONLY | os.O_CREAT | os.O_CLOEXEC, 0o644)
            try:
                fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                os.close(descriptor)
                continue
            _place = descriptor
            os.environ[HELD] = path
            return
        if time.monotonic() > deadline:
            raise Failure(f'no test desktop of {folder()} came free in {LONGEST_WAIT} s')
        if not said:
            print(f'waiting for one of the {count} test desktops in {folder()}',
                  file=sys.stderr, flush=True)
            said = True
        time.sleep(0.5)
