; SPDX-License-Identifier: GPL-3.0-or-later
; uninstall.exe: what "Apps and features", a script or a double click runs
; to remove Tirvalo. The uninstaller itself (uninstall.dat, written by the
; installer) would copy itself away and return 0 at once when started
; without _?=, before knowing whether anything was removed. This runs a
; copy of it with _?= naming this folder, waits for it, and ends with its
; exit code, however it was started. makensis gets VERSION, ICON and
; OUTFILE from tools/windows/build.
Target amd64-unicode
SetCompressor /SOLID lzma
; Its child asks for no elevation of its own: it runs with this one's rights.
RequestExecutionLevel highest
SilentInstall silent
ManifestDPIAware true
ManifestDPIAwareness "PerMonitorV2,System"
!include FileFunc.nsh
!include LogicLib.nsh
!include WordFunc.nsh
!include "${__FILEDIR__}\temporary_copy.nsh"

Name "Tirvalo"
OutFile "${OUTFILE}"
Icon "${ICON}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Tirvalo"
VIAddVersionKey "FileDescription" "Tirvalo uninstaller"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "Tirvalo team"
VIAddVersionKey "LegalCopyright" "2026 Tirvalo team. GPL-3.0-or-later"

Section
    ${GetParameters} $0
    ; A _?= of its own, as older installers and their entries pass it, ends
    ; the command line: this folder is given below.
    ${WordFind} $0 "_?=" "+1{" $0
    !insertmacro TEMPORARY_COPY "$EXEDIR\uninstall.dat" $1
    ${IfNot} ${Errors}
        System::Call 'kernel32::GetCurrentProcessId() i .r2'
        ; Its uninstall ends once this process has: /Launcher names it.
        ExecWait '"$1" $0 /Launcher=$2 _?=$EXEDIR' $3
    ${EndIf}
    ${If} ${Errors}
        MessageBox MB_OK|MB_ICONSTOP "تعذر تشغيل برنامج إزالة Tirvalo.$\r$\nThe Tirvalo uninstaller could not be started." /SD IDOK
        StrCpy $3 1
    ${EndIf}
    Delete $1
    SetErrorLevel $3
SectionEnd
