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

HELD = 'TIRVALO_DESKTOP_PLACE'  # set in a process holding a place, and in its children

_place = None


def folder():
    cache = os.environ.get('TIRVALO_CACHE') or os.path.join(
        os.environ.get('XDG_CACHE_HOME') or os.path.expanduser('~/.cache'), 'tirvalo')
    return os.path.join(cache, 'desktops')


def places():
    """One desktop for each three processors: the X server, what draws on
    it (a window manager, a compositor, Wine) and the program each want one
    at times. Two on two processors: a desktop mostly waits on its
    programs in turn, and one alone leaves a processor idle."""
    wanted = os.environ.get('TIRVALO_DESKTOPS')
    if wanted:
        return max(1, int(wanted))
    processors = len(os.sched_getaffinity(0))
    return max(min(2, processors), processors // 3)


def take():
    """Waits for a free place and holds it for the rest of this process.
    Children inherit it: a test's own helpers never wait on their parent.
    Places go in order of asking, so that no test waits longer than those
    ahead of it take: each asker holds a locked file in the queue, named by
    when it asked, until it has a place or ends."""
    global _place
    if _place is not None or os.environ.get(HELD):
        return
    queue = os.path.join(folder(), 'queue')
    os.makedirs(queue, exist_ok=True)
    ticket = f'{time.time_ns():020d}-{os.getpid()}-{os.urandom(4).hex()}'
    mine = os.path.join(queue, ticket)
    # Locked before it joins the queue: an unlocked file there is an asker
    # that has ended, and others remove it.
    unqueued = os.path.join(folder(), f'asking-{ticket}')
    asking = _locked(unqueued)
    os.rename(unqueued, mine)
    try:
        said = False
        while True:
            ahead = _alive_before(queue, ticket)
            if not ahead:
                _place = _free_place()
                if _place is not None:
                    return
            if not said:
                print(f'waiting for one of the {places()} test desktops of {folder()}, '
                      f'{ahead} asked before', file=sys.stderr, flush=True)
                said = True
            time.sleep(0.5)
    finally:
        _remove(mine)
        os.close(asking)


def _locked(path, wait=True):
    """A descriptor of `path` holding its lock, or None if another holds it."""
    descriptor = os.open(path, os.O_RDONLY | os.O_CREAT | os.O_CLOEXEC, 0o644)
    try:
        fcntl.flock(descriptor, fcntl.LOCK_EX | (0 if wait else fcntl.LOCK_NB))
    except BlockingIOError:
        os.close(descriptor)
        return None
    return descriptor


def _alive_before(queue, ticket):
    """How many still wait that asked before `ticket`; the files of askers
    that have ended are removed."""
    count = 0
    for name in sorted(os.listdir(queue)):
        if name >= ticket:
            break
        path = os.path.join(queue, name)
        try:
            descriptor = _locked(path, wait=False)
        except FileNotFoundError:
            continue
        if descriptor is None:
            count += 1
        else:
            _remove(path)
            os.close(descriptor)
    return count


def _remove(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


def _free_place():
    """The descriptor of a free place, now held; None if every one is taken."""
    for number in range(places()):
        path = os.path.join(folder(), f'{number}.lock')
        descriptor = _locked(path, wait=False)
        if descriptor is not None:
            os.environ[HELD] = path
            return descriptor
    return None
