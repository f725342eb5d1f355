#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The names the Windows installer shares: the mutex by which it tells that
Tirvalo runs, named again in the program; and each registry value it reads
back (the remembered folder, scope and language), which it must write under
the same name. A mismatch shows only under Wine otherwise."""

import re
import sys

root = sys.argv[1]
with open(f'{root}/packaging/windows/tirvalo.nsi', encoding='utf-8') as f:
    script = f.read()
with open(f'{root}/app/platform.cpp', encoding='utf-8') as f:
    program = f.read()

failures = []
mutex, = re.findall(r'^!define RUNNING_MUTEX "([^"]+)"', script, re.M)
created = re.findall(r'CreateMutexW\([^)]*L"([^"]+)"\)', program)
if created != [mutex]:
    failures.append(f'the program holds {created}, the installer asks for {mutex!r}')

written = set(re.findall(r'WriteReg(?:Str|DWORD) SHCTX "\$\{UNINSTALL_KEY\}" "([^"]+)"', script))
for define in ('MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME',
               'MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME',
               'MUI_LANGDLL_REGISTRY_VALUENAME'):
    read, = re.findall(rf'^!define {define} "([^"]+)"', script, re.M)
    if read not in written:
        failures.append(f'{define} reads {read!r}, which the installer never writes')
for read in re.findall(r'ReadReg(?:Str|DWORD) \S+ \S+ "\$\{UNINSTALL_KEY\}" "([^"$]+)"',
                       script):
    if read not in written:
        failures.append(f'the value {read!r} is read but never written')

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
