# SPDX-License-Identifier: GPL-3.0-or-later
"""Times programs to their first frame and reads their peak memory, run by
run in turn, and reports Tirvalo's per-pair ratios to each peer.

    measure.py RUNS TIRVALO PEER=NAME...

Each round runs every program once, in an order that rotates from round to
round, so drift on a busy machine falls on all alike. Wall time runs from
the spawn to the exit (the programs exit at their first frame); peak RSS is
the kernel's figure for that one child (wait4). With TIRVALO_BENCH_INSTRUCTIONS
set, also counts each program's instructions to its first frame once, under
callgrind, which gives the same count from run to run.
"""

import os
import re
import statistics
import subprocess
import sys
import time


def run_once(program):
    start = time.perf_counter()
    pid = os.posix_spawn(program, [program], os.environ)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f'measure: {program} failed with {os.waitstatus_to_exitcode(status)}')
    return elapsed, usage.ru_maxrss  # seconds, KiB


def instructions(program):
    result = subprocess.run(['valgrind', '--tool=callgrind', '--callgrind-out-file=/dev/null',
                             program], capture_output=True, text=True, check=True)
    return int(re.search(r'Collected : (\d+)', result.stderr).group(1))


def quartiles(values):
    q1, median, q3 = statistics.quantiles(values, n=4, method='inclusive')
    return median, q1, q3


def main():
    runs = int(sys.argv[1])
    tirvalo = sys.argv[2]
    peers = dict(arg.split('=', 1) for arg in sys.argv[3:])  # name -> path
    programs = [tirvalo, *peers.values()]
    for program in programs:  # warm the caches once
        run_once(program)

    times = {p: [] for p in programs}
    memory = {p: [] for p in programs}
    for r in range(runs):
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for program in order:
            seconds, kib = run_once(program)
            times[program].append(seconds)
            memory[program].append(kib)

    print(f'{runs} rounds, every program once per round, in rotating order')
    print(f'{"program":<12} {"first frame ms (median)":>24} {"peak RSS MiB (median)":>22}')
    for name, program in [('tirvalo', tirvalo), *peers.items()]:
        print(f'{name:<12} {statistics.median(times[program]) * 1e3:>24.1f} '
              f'{statistics.median(memory[program]) / 1024:>22.1f}')
    if os.environ.get('TIRVALO_BENCH_INSTRUCTIONS'):
        for name, program in [('tirvalo', tirvalo), *peers.items()]:
            print(f'{name:<12} {instructions(program) / 1e6:>10.1f} M instructions to first frame')
    for name, program in peers.items():
        for what, values in (('first frame', times), ('peak RSS', memory)):
            ratios = [a / b for a, b in zip(values[tirvalo], values[program])]
            median, q1, q3 = quartiles(ratios)
            print(f'{what:<12} ratio to {name:<9} {median:.3f}  (IQR {q1:.3f}-{q3:.3f})')


if __name__ == '__main__':
    main()
