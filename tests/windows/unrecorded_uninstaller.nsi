; SPDX-License-Identifier: GPL-3.0-or-later
; What the uninstaller of the first Windows builds did: those installs keep
; no record of the folders they made, and their uninstaller removes the
; install's folders whole, whatever else they hold. The Wine test puts this
; in place of such an install's uninstaller; an upgrade must never run it.
;   makensis -DOUTFILE=unrecorded-uninstall.exe unrecorded_uninstaller.nsi
Unicode true
SilentInstall silent
RequestExecutionLevel user
OutFile "${OUTFILE}"

Section
    RMDir /r "$EXEDIR\fonts"
    RMDir /r "$EXEDIR\translations"
    Delete "$EXEDIR\tirvalo.exe"
    Delete "$EXEDIR\LICENSE.txt"
SectionEnd
