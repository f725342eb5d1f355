#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The toolkit stays apart from the questionnaire beyond what its include
path enforces: none of its objects was compiled from a questionnaire file,
whatever spelling reached it (the compiler's own dependency record, kept by
Ninja), and none refers to a symbol the questionnaire defines.

    layers.py BUILD_DIR SOURCE_DIR 'QUESTIONNAIRE_OBJECTS' 'TOOLKIT_OBJECTS'

(object lists separated by semicolons, as CMake gives them)."""

import os
import subprocess
import sys


def included(build, obj):
    """The files the compiler read to make `obj`, resolved."""
    out = subprocess.run(['ninja', '-C', build, '-t', 'deps', os.path.relpath(obj, build)],
                         capture_output=True, text=True, check=True).stdout
    lines = out.splitlines()
    if not lines or '(VALID)' not in lines[0]:
        raise SystemExit(f'no dependency record for {obj}: build it with Ninja first')
    return [os.path.realpath(line.strip()) for line in lines[1:] if line.strip()]


def symbols(obj, *options):
    """(kind, name) of each symbol nm lists for `obj` with `options`."""
    out = subprocess.run(['nm', '-C', *options, obj],
                         capture_output=True, text=True, check=True).stdout
    # Defined ones come with an address before the kind; undefined ones without.
    return [tuple(line.split(None, 2)[-2:]) if line[0] != ' ' else tuple(line.split(None, 1))
            for line in out.splitlines() if line.strip()]


def main(build, source, questionnaire_objects, toolkit_objects):
    forbidden = os.path.join(os.path.realpath(source), 'questionnaire') + os.sep
    # The questionnaire's own definitions: functions and data of its
    # namespace, not the library templates every object instantiates.
    defined = {name for obj in questionnaire_objects.split(';')
               for kind, name in symbols(obj, '--extern-only', '--defined-only')
               if kind in ('T', 'D', 'B', 'R') and name.startswith('tirvalo::')}
    if not defined:
        raise SystemExit('no questionnaire symbols found: wrong objects?')
    toolkit = toolkit_objects.split(';')
    faults = []
    for obj in toolkit:
        name = os.path.basename(obj)
        for path in included(build, obj):
            if path.startswith(forbidden):
                faults.append(f'{name} includes {path}')
        for _, symbol in symbols(obj, '--undefined-only'):
            if symbol in defined:
                faults.append(f'{name} calls the questionnaire: {symbol}')
    for fault in faults:
        print(f'layers: {fault}')
    if faults:
        return 1
    print(f'layers: {len(toolkit)} toolkit objects, none reaches the questionnaire '
          f'({len(defined)} symbols)')
    return 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
