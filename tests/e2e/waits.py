# SPDX-License-Identifier: GPL-3.0-or-later
"""Waiting on what the tests stand for: a condition polled to a deadline,
a process asked to end."""

import subprocess
import time

TIMEOUT = 15.0  # seconds any awaited condition may take


class Failure(AssertionError):
    pass


def wait_for(what, condition, timeout=TIMEOUT):
    """Polls `condition` until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f'timed out waiting for {what}')
        time.sleep(0.05)


def end(process, timeout=5):
    """Asks a process to end, and kills it if it has not within `timeout`
    seconds."""
    if process.poll() is None:
        process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
