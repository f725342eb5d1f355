; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer: per-user (the default) or per-machine, a Start-menu
; entry, an uninstaller listed in "Apps and features", pages in Arabic and
; English. makensis gets VERSION, STAGE (the files to install), ICON and
; OUTFILE from tools/windows/build. /S installs silently; /AllUsers or
; /CurrentUser chooses the scope on the command line.
; tirvalo.exe is 64-bit, and so is its installer.
Target amd64-unicode
SetCompressor /SOLID lzma

!define NAME "Tirvalo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tirvalo"
; Held by tirvalo.exe while it runs (startup::markRunning).
!define RUNNING_MUTEX "Tirvalo.Running"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${NAME}"
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
; A reinstall offers the scope and folder of the install it upgrades, read
; from the install's "Apps and features" entry.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
; The uninstaller speaks the language chosen at install.
!define MUI_LANGDLL_REGISTRY_ROOT SHCTX
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Language"
!include MUI2.nsh
!include nsDialogs.nsh
!include WinVer.nsh
!include x64.nsh

Name "${NAME}"
OutFile "${OUTFILE}"
BrandingText "${NAME} ${VERSION}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!define MUI_CUSTOMFUNCTION_GUIINIT GuiInit
!define MUI_CUSTOMFUNCTION_UNGUIINIT un.GuiInit
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_BUTTON "$(AGREE_BUTTON)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
Page custom ScopePage ScopePageLeave
!define MULTIUSER_INSTALLMODEPAGE ; loads the scope page's texts with each language
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tirvalo.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the default; the person may choose the other.
!insertmacro MUI_LANGUAGE "Arabic"
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_RESERVEFILE_LANGDLL

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${NAME} installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "Tirvalo team"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "2026 Tirvalo team. GPL-3.0-or-later"

; Arabic.nlf puts the Agree button's access key after its last letter,
; where Windows shows a literal "&"; the English text is English.nlf's own.
LangString AGREE_BUTTON ${LANG_ARABIC} "&موافق"
LangString AGREE_BUTTON ${LANG_ENGLISH} "I &Agree"
LangString RUNNING ${LANG_ARABIC} "برنامج Tirvalo مفتوح الآن. أغلقه ثم اختر إعادة المحاولة، أو اختر إلغاء."
LangString RUNNING ${LANG_ENGLISH} "Tirvalo is running. Close it and choose Retry, or choose Cancel."
LangString OLD_WINDOWS ${LANG_ARABIC} "يحتاج Tirvalo إلى Windows 10 أو أحدث."
LangString OLD_WINDOWS ${LANG_ENGLISH} "Tirvalo needs Windows 10 or later."

; Files in use cannot be replaced or removed: while Tirvalo runs, ask the
; person to close it (Retry) or give up (Cancel); a silent run gives up at
; once with exit code 2. Nothing has been changed when it gives up.
!macro WAIT_UNTIL_CLOSED
    retry:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
    StrCmp $0 0 closed
    System::Call 'kernel32::CloseHandle(p r0)'
    ; Right to left in Arabic, as the pages are.
    StrCmp "$(^RTL)" "1" 0 left_to_right
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION|MB_RIGHT|MB_RTLREADING "$(RUNNING)" /SD IDCANCEL IDRETRY retry
    Goto gave_up
    left_to_right:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RUNNING)" /SD IDCANCEL IDRETRY retry
    gave_up:
    SetErrorLevel 2
    Quit
    closed:
!macroend

Function .onInit
    ${IfNot} ${AtLeastWin10}
        MessageBox MB_OK|MB_ICONSTOP "$(OLD_WINDOWS)" /SD IDOK
        SetErrorLevel 3
        Quit
    ${EndIf}
    ; MultiUser sets the default folder over the one given with /D=.
    StrCpy $R9 $INSTDIR
    !insertmacro MULTIUSER_INIT
    StrCmp $R9 "" +2
    StrCpy $INSTDIR $R9
    !insertmacro MUI_LANGDLL_DISPLAY
    ${If} ${Silent}
        !insertmacro WAIT_UNTIL_CLOSED
    ${EndIf}
FunctionEnd

; For right-to-left pages makensis mirrors the header icon's place and
; gives it SS_CENTERIMAGE, which keeps a static control at its designed size
; when its icon is set: here none at all, so the icon is never seen. It gets
; the icon's size, standing where the left-to-right icon stands, mirrored.
!define SM_CXICON 11
!define SM_CYICON 12
!define SWP_NOZORDER_NOACTIVATE 0x14
!macro SIZE_HEADER_ICON
    ${If} "$(^RTL)" == "1"
        GetDlgItem $0 $HWNDPARENT 1039
        System::Call "*(i, i, i, i) p .r1"
        System::Call "user32::GetWindowRect(p r0, p r1)"
        System::Call "user32::MapWindowPoints(p 0, p $HWNDPARENT, p r1, i 2)"
        System::Call "*$1(i .r2, i .r3)"
        System::Free $1
        System::Call "user32::GetSystemMetrics(i ${SM_CXICON}) i .r4"
        System::Call "user32::GetSystemMetrics(i ${SM_CYICON}) i .r5"
        ; Its empty box stands where the other's right edge would, mirrored.
        IntOp $2 $2 - $4
        System::Call "user32::SetWindowPos(p r0, p 0, i r2, i r3, i r4, i r5, i ${SWP_NOZORDER_NOACTIVATE})"
    ${EndIf}
!macroend

; NSIS turns its texts to the chosen language only once .onInit has
; returned: a person is asked to close Tirvalo here, in that language. A
; silent run has no window and was asked (and answered) in .onInit.
Function GuiInit
    !insertmacro WAIT_UNTIL_CLOSED
    !insertmacro SIZE_HEADER_ICON
FunctionEnd

; The scope page. MultiUser's own never mirrors for Arabic, as the Modern UI's
; pages do; this one is the same page, with its texts, laid out right to
; left where the language reads so.
Var ScopeAllUsers
Var ScopeCurrentUser
Function ScopePage
    ${If} $MultiUser.Privileges != "Power"
    ${AndIf} $MultiUser.Privileges != "Admin"
        Abort ; no choice to make: for this user alone
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "$(MULTIUSER_TEXT_INSTALLMODE_TITLE)" "$(MULTIUSER_TEXT_INSTALLMODE_SUBTITLE)"
    nsDialogs::Create 1018
    Pop $0
    nsDialogs::SetRTL $(^RTL)
    ${NSD_CreateLabel} 0 2u 100% 42u "$(MULTIUSER_INNERTEXT_INSTALLMODE_TOP)"
    Pop $0
    ${NSD_CreateRadioButton} 15u 50u -15u 10u "$(MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS)"
    Pop $ScopeAllUsers
    ${NSD_CreateRadioButton} 15u 70u -15u 10u "$(MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER)"
    Pop $ScopeCurrentUser
    ${If} $MultiUser.InstallMode == "AllUsers"
        ${NSD_Check} $ScopeAllUsers
    ${Else}
        ${NSD_Check} $ScopeCurrentUser
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function ScopePageLeave
    ${NSD_GetState} $ScopeAllUsers $0
    ${If} $0 = ${BST_CHECKED}
        Call MultiUser.InstallMode.AllUsers
    ${Else}
        Call MultiUser.InstallMode.CurrentUser
    ${EndIf}
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
    !insertmacro MUI_UNGETLANGUAGE
    ${If} ${Silent}
        !insertmacro WAIT_UNTIL_CLOSED
    ${EndIf}
FunctionEnd

Function un.GuiInit
    !insertmacro WAIT_UNTIL_CLOSED
    !insertmacro SIZE_HEADER_ICON
FunctionEnd

Section "Tirvalo"
    SetOutPath "$INSTDIR"
    File "${STAGE}\tirvalo.exe"
    File "${STAGE}\LICENSE.txt"
    SetOutPath "$INSTDIR\fonts"
    File "${STAGE}\fonts\*.*"
    SetOutPath "$INSTDIR\translations"
    File "${STAGE}\translations\*.qm"
    SetOutPath "$INSTDIR"

    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\tirvalo.exe"

    ; "Apps and features", for this user or for the machine (SHCTX follows
    ; the install mode).
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Tirvalo team"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tirvalo.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
    ; The Modern UI saves the language only on its files page, which a silent
    ; install never shows.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Language" "$LANGUAGE"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${NAME}.lnk"
    Delete "$INSTDIR\tirvalo.exe"
    Delete "$INSTDIR\LICENSE.txt"
    RMDir /r "$INSTDIR\fonts"
    RMDir /r "$INSTDIR\translations"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
