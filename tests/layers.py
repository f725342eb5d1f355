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


def undefined(obj):
    """The symbols `obj` needs from elsewhere."""
    out = subprocess.run(['nm', '-C', '--undefined-only', obj],
                         capture_output=True, text=True, check=True).stdout
    return [line.split(None, 1)[1] for line in out.splitlines() if line.strip()]


def main(build, source, questionnaire_objects, toolkit_objects):
    forbidden = os.path.join(os.path.realpath(source), 'questionnaire') + os.sep
    # The questionnaire's own definitions: functions and data of its
    # namespace, not the library templates every object instantiates.
    defined = set()
    for obj in questionnaire_objects.split(';'):
        out = subprocess.run(['nm', '-C', '--extern-only', '--defined-only', obj],
                             capture_output=True, text=True, check=True).stdout
        for line in out.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[1] in 'TDBR' and parts[2].startswith('tirvalo::'):
                defined.add(parts[2])
    if not defined:
        raise SystemExit('no questionnaire symbols found: wrong objects?')
    faults = []
    for obj in toolkit_objects.split(';'):
        name = os.path.basename(obj)
        for path in included(build, obj):
            if path.startswith(forbidden):
                faults.append(f'{name} includes {path}')
        for symbol in undefined(obj):
            if symbol in defined:
                faults.append(f'{name} calls the questionnaire: {symbol}')
    for fault in faults:
        print(f'layers: {fault}')
    if faults:
        return 1
    print(f'layers: {len(toolkit_objects.split(";"))} toolkit objects, none reaches the '
          f'questionnaire ({len(defined)} symbols)')
    return 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
