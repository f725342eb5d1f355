; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer: per-user (the default) or per-machine, a Start-menu
; entry, an uninstaller listed in "Apps and features", pages in Arabic and
; English. makensis gets VERSION, STAGE (the files to install), FILES (their
; list), LAUNCHER (uninstall.exe, from uninstall.nsi), ICON and OUTFILE from
; tools/windows/build. /S installs silently; /AllUsers or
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
!include FileFunc.nsh
!include WordFunc.nsh
!include "${FILES}"
!include "${__FILEDIR__}\retired.nsh"
!include "${__FILEDIR__}\temporary_copy.nsh"

Name "${NAME}"
OutFile "${OUTFILE}"
; Sharp at every scale, as tirvalo.exe is.
ManifestDPIAware true
ManifestDPIAwareness "PerMonitorV2,System"
BrandingText "${NAME} ${VERSION}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!define MUI_CUSTOMFUNCTION_GUIINIT GuiInit
!define MUI_CUSTOMFUNCTION_UNGUIINIT un.GuiInit
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_BUTTON "$(AGREE_BUTTON)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LICENSE_BOTTOM)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
Page custom ScopePage ScopePageLeave
!define MULTIUSER_INSTALLMODEPAGE ; loads the scope page's texts with each language
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FolderPageLeave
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
; The licence page names the button by its own text.
LangString LICENSE_BOTTOM ${LANG_ARABIC} "عند الموافقة على شروط الإتفاقية‏، إضغط موافق للمتابعة. يجب الموافقة على الإتفاقية‏ لتنصيب $(^NameDA)."
LangString LICENSE_BOTTOM ${LANG_ENGLISH} "If you accept the terms of the agreement, click I Agree to continue. You must accept the agreement to install $(^NameDA)."
LangString FOREIGN_FILE ${LANG_ARABIC} "المجلد $INSTDIR فيه الملف $0 ولم يضعه برنامج تنصيب Tirvalo. اختر مجلدا آخر."
LangString FOREIGN_FILE ${LANG_ENGLISH} "The folder $INSTDIR holds $0, which the Tirvalo installer did not put there. Choose another folder."
LangString MOVE_INSTALL ${LANG_ARABIC} "برنامج Tirvalo منصب في $1. هل تريد نقله إلى $INSTDIR؟ ستزال نسخة $1."
LangString MOVE_INSTALL ${LANG_ENGLISH} "Tirvalo is installed in $1. Move it to $INSTDIR? The copy in $1 will be removed."
LangString MOVE_FAILED ${LANG_ARABIC} "تعذرت إزالة نسخة Tirvalo في $1، فلم يُنصب شيء."
LangString MOVE_FAILED ${LANG_ENGLISH} "The copy of Tirvalo in $1 could not be removed, so nothing was installed."
LangString NOT_REMOVED ${LANG_ARABIC} "تعذرت إزالة هذه الملفات، فبقي برنامج الإزالة لتعيد تشغيله بعد إغلاق ما يستعملها:"
LangString NOT_REMOVED ${LANG_ENGLISH} "These files could not be removed; the uninstaller stays, to be run again once whatever uses them is closed:"
LangString RUNNING ${LANG_ARABIC} "برنامج Tirvalo مفتوح الآن. أغلقه ثم اختر إعادة المحاولة، أو اختر إلغاء."
LangString RUNNING ${LANG_ENGLISH} "Tirvalo is running. Close it and choose Retry, or choose Cancel."
LangString OLD_WINDOWS ${LANG_ARABIC} "يحتاج Tirvalo إلى Windows 10 أو أحدث."
LangString OLD_WINDOWS ${LANG_ENGLISH} "Tirvalo needs Windows 10 or later."

;; A message box, right to left in Arabic as the pages are; the default
; answer of a silent run is given.
!macro MESSAGE STYLE TEXT SILENT_ANSWER
    ${If} "$(^RTL)" == "1"
        MessageBox ${STYLE}|MB_RIGHT|MB_RTLREADING "${TEXT}" /SD ${SILENT_ANSWER}
    ${Else}
        MessageBox ${STYLE} "${TEXT}" /SD ${SILENT_ANSWER}
    ${EndIf}
!macroend

; Files in use cannot be replaced or removed: while Tirvalo runs, ask the
; person to close it (Retry) or give up (Cancel); a silent run gives up at
; once with exit code 2. Nothing has been changed when it gives up: GIVE_UP
; is Quit before any page, Abort in a section (whose last page then says it
; did not complete).
!macro WAIT_UNTIL_CLOSED GIVE_UP
    ${Do}
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
        ${If} $0 == 0
            ${Break}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r0)'
        StrCpy $1 cancel
        ${If} "$(^RTL)" == "1"
            ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION|MB_RIGHT|MB_RTLREADING "$(RUNNING)" /SD IDCANCEL IDRETRY`
                StrCpy $1 retry
            ${EndIf}
        ${ElseIf} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RUNNING)" /SD IDCANCEL IDRETRY`
            StrCpy $1 retry
        ${EndIf}
        ${If} $1 == cancel
            SetErrorLevel 2
            ${GIVE_UP}
        ${EndIf}
    ${Loop}
!macroend

; The folder given with /D=, if any. MultiUser sets the default folder over
; it at start and again as the scope is chosen.
Var GivenFolder

Function .onInit
    ${IfNot} ${AtLeastWin10}
        MessageBox MB_OK|MB_ICONSTOP "$(OLD_WINDOWS)" /SD IDOK
        SetErrorLevel 3
        Quit
    ${EndIf}
    StrCpy $GivenFolder $INSTDIR
    !insertmacro MULTIUSER_INIT
    ${IfThen} $GivenFolder != "" ${|} StrCpy $INSTDIR $GivenFolder ${|}
    !insertmacro MUI_LANGDLL_DISPLAY
    ${If} ${Silent}
        !insertmacro WAIT_UNTIL_CLOSED Quit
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
    !insertmacro WAIT_UNTIL_CLOSED Quit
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
    ${IfThen} $GivenFolder != "" ${|} StrCpy $INSTDIR $GivenFolder ${|}
FunctionEnd

; The install a folder holds is the one whose "Apps and features" entry, in
; either scope, records that folder.
!macro RECORDS_FOLDER ROOT FOLDER RESULT
    ReadRegStr ${RESULT} ${ROOT} "${UNINSTALL_KEY}" "InstallLocation"
    ${If} ${RESULT} != ""
    ${AndIf} ${RESULT} == "${FOLDER}"
        StrCpy ${RESULT} 1
    ${Else}
        StrCpy ${RESULT} 0
    ${EndIf}
!macroend

; Sets $0 to the first of the installer's files that the chosen folder
; already holds though no install of Tirvalo put it there (empty if none):
; the person's own, which the install must not overwrite.
!macro FIND_FOREIGN NAME
    ${If} $0 == ""
    ${AndIf} ${FileExists} "$INSTDIR\${NAME}"
        StrCpy $0 "${NAME}"
    ${EndIf}
!macroend
Function FindForeignFile
    StrCpy $0 ""
    !insertmacro RECORDS_FOLDER SHCTX $INSTDIR $1
    ${If} $1 == 1 ; an upgrade in place: they are the older install's own
        Return
    ${EndIf}
    !insertmacro FOR_EACH_FILE FIND_FOREIGN
    !insertmacro FIND_FOREIGN "uninstall.exe"
    !insertmacro FIND_FOREIGN "uninstall.dat"
FunctionEnd

; Sets $1 to the folder of this scope's install when it stands elsewhere
; (empty if none): installing into another folder moves it.
Function FindOtherFolder
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 == $INSTDIR
    ${OrIfNot} ${FileExists} "$1\uninstall.exe"
        StrCpy $1 ""
    ${EndIf}
FunctionEnd

Function FolderPageLeave
    Call FindForeignFile
    ${If} $0 != ""
        !insertmacro MESSAGE MB_OK|MB_ICONSTOP "$(FOREIGN_FILE)" IDOK
        Abort ; back to the folder page
    ${EndIf}
    Call FindOtherFolder
    ${If} $1 != ""
        ${If} "$(^RTL)" == "1"
            ${IfNot} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION|MB_RIGHT|MB_RTLREADING "$(MOVE_INSTALL)" /SD IDYES IDYES`
                Abort
            ${EndIf}
        ${ElseIfNot} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION "$(MOVE_INSTALL)" /SD IDYES IDYES`
            Abort
        ${EndIf}
    ${EndIf}
FunctionEnd

; Which folders the install creates, so that the uninstaller removes those
; (once empty) and no others: $R5 counts the levels of the install folder
; that did not exist, the folder itself and its new parents.
Function CountNewLevels
    StrCpy $R5 0
    StrCpy $R6 $INSTDIR
    ${DoUntil} ${FileExists} "$R6\*.*"
        IntOp $R5 $R5 + 1
        ${GetParent} $R6 $R6
        ${IfThen} $R6 == "" ${|} ${ExitDo} ${|}
    ${Loop}
FunctionEnd

!macro NOTE_NEW_FOLDER FOLDER
    ${IfNot} ${FileExists} "$INSTDIR\${FOLDER}\*.*"
        WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "Created ${FOLDER}" 1
    ${EndIf}
!macroend
!macro MAKE_FOLDER FOLDER
    CreateDirectory "$INSTDIR\${FOLDER}"
!macroend
!macro INSTALL_FILE NAME
    File "/oname=$INSTDIR\${NAME}" "${STAGE}\${NAME}"
!macroend

; $2 = 1 when this scope's install was made by a build that kept no record
; of the folders it created (its entry has no CreatedLevels): its
; uninstaller removes the install's folders whole, whatever they hold.
Function IsUnrecorded
    ClearErrors
    ReadRegDWORD $2 SHCTX "${UNINSTALL_KEY}" "CreatedLevels"
    ${If} ${Errors}
        StrCpy $2 1
    ${Else}
        StrCpy $2 0
    ${EndIf}
FunctionEnd

!macro DELETE_FROM_OLDER NAME
    Delete "$1\${NAME}"
!macroend
!macro REMOVE_OLDER_FOLDER FOLDER
    RMDir "$1\${FOLDER}"
!macroend
!macro NOTE_OLDER_FOLDER FOLDER
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "Created ${FOLDER}" 1
!macroend

; Removes the install in $1 that such a build made: the files it wrote,
; each by name, then its folders and its Start-menu entry where empty.
Function RemoveUnrecordedInstall
    !insertmacro FOR_EACH_FILE DELETE_FROM_OLDER
    !insertmacro FOR_EACH_RETIRED_FILE DELETE_FROM_OLDER
    Delete "$1\uninstall.exe"
    !insertmacro FOR_EACH_FOLDER REMOVE_OLDER_FOLDER
    RMDir "$1"
    Delete "$SMPROGRAMS\${NAME}.lnk"
FunctionEnd

Section "Tirvalo"
    ; Checked again here: a silent install shows no folder page.
    Call FindForeignFile
    ${If} $0 != ""
        !insertmacro MESSAGE MB_OK|MB_ICONSTOP "$(FOREIGN_FILE)" IDOK
        SetErrorLevel 4
        Abort
    ${EndIf}
    Call FindOtherFolder
    ${If} $1 != ""
        Call IsUnrecorded
        ${If} $2 == 1
            ; Its uninstaller would remove the fonts and translations folders
            ; whole, the person's files in them too: the installer removes
            ; what those builds wrote instead, by name.
            Call RemoveUnrecordedInstall
            ${IfNot} ${FileExists} "$1\tirvalo.exe"
                StrCpy $2 0
            ${EndIf}
        ${Else}
            ; The old copy goes first, by its own uninstaller, run in place so
            ; that its exit code is its own.
            ExecWait '"$1\uninstall.exe" /S /$MultiUser.InstallMode _?=$1' $2
        ${EndIf}
        ${If} $2 != 0
            !insertmacro MESSAGE MB_OK|MB_ICONSTOP "$(MOVE_FAILED)" IDOK
            SetErrorLevel 5
            Abort
        ${EndIf}
        ; Run in place, an uninstaller older than this one leaves itself.
        Delete "$1\uninstall.exe"
    ${EndIf}

    !insertmacro RECORDS_FOLDER SHCTX $INSTDIR $0
    ${If} $0 == 0 ; a new install: note what it creates
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
        Call CountNewLevels
        WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "CreatedLevels" $R5
        !insertmacro FOR_EACH_FOLDER NOTE_NEW_FOLDER
    ${Else} ; an upgrade in place
        StrCpy $1 $INSTDIR
        !insertmacro FOR_EACH_RETIRED_FILE DELETE_FROM_OLDER
        Call IsUnrecorded
        ${If} $2 == 1
            ; That build's uninstaller removed the folders it wrote into, and
            ; the install folder, when empty: this one will too.
            WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "CreatedLevels" 1
            !insertmacro FOR_EACH_FOLDER NOTE_OLDER_FOLDER
        ${EndIf}
    ${EndIf}

    SetOutPath "$INSTDIR"
    !insertmacro FOR_EACH_FOLDER MAKE_FOLDER
    !insertmacro FOR_EACH_FILE INSTALL_FILE

    ; uninstall.exe runs the uninstaller, uninstall.dat, and waits for it.
    File "/oname=$INSTDIR\uninstall.exe" "${LAUNCHER}"
    WriteUninstaller "$INSTDIR\uninstall.dat"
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

; 1 when this uninstaller's folder is the one its scope's entry records:
; the entry, the Start-menu entry and the record of created folders are
; then its own to remove. An uninstaller in a folder no entry records
; removes its own files alone.
Var Registered
; The files that could not be removed, one per line.
Var Left
; The process of uninstall.exe, which waits for this one (/Launcher=PID).
Var Launcher

; uninstall.exe, waiting for this uninstaller to end, cannot be deleted
; yet, nor can an uninstaller run in place (_?= with no launcher): a copy of
; this one deletes it once that process has ended. /Cleanup=PID:LEVELS names
; the process and how many levels of folders from the install's up to
; remove while empty.
Function un.CleanUpAfter
    ${WordFind} $R0 ":" "+1" $0
    ${WordFind} $R0 ":" "+2" $1
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r0) p .r2'
    ${If} $2 != 0
        System::Call 'kernel32::WaitForSingleObject(p r2, i 60000)'
        System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    Delete "$INSTDIR\uninstall.dat"
    SetOutPath "$TEMP"
    Call un.RemoveNewLevels
    ; And this copy, by Windows' own command processor once it has ended: it
    ; tries for a few seconds.
    ExecShell "" "$SYSDIR\cmd.exe" '/c for /l %i in (1,1,30000) do (del "$EXEPATH" 2>nul & if not exist "$EXEPATH" exit)' SW_HIDE
FunctionEnd

; Removes $1 levels of folders, from the install folder up, each if empty.
Function un.RemoveNewLevels
    StrCpy $2 $INSTDIR
    ${DoWhile} $1 > 0
        RMDir $2
        ${un.GetParent} $2 $2
        IntOp $1 $1 - 1
    ${Loop}
FunctionEnd

Function un.onInit
    ${un.GetParameters} $0
    ClearErrors
    ${un.GetOptions} $0 "/Cleanup=" $R0
    ${IfNot} ${Errors}
        Call un.CleanUpAfter
        Quit
    ${EndIf}
    ${un.GetOptions} $0 "/Launcher=" $Launcher ; empty when not given
    ; Its own folder: the uninstaller runs from a copy with _?= naming it.
    StrCpy $R9 $INSTDIR
    !insertmacro MULTIUSER_UNINIT
    ; MultiUser took the folder of its scope's entry: whichever scope
    ; records this folder is the one, else none.
    !insertmacro RECORDS_FOLDER SHCTX $R9 $Registered
    ${If} $Registered == 0
        ${If} $MultiUser.InstallMode == "AllUsers"
            !insertmacro RECORDS_FOLDER HKCU $R9 $Registered
            ${IfThen} $Registered == 1 ${|} Call un.MultiUser.InstallMode.CurrentUser ${|}
        ${ElseIf} $MultiUser.Privileges == "Admin"
        ${OrIf} $MultiUser.Privileges == "Power"
            !insertmacro RECORDS_FOLDER HKLM $R9 $Registered
            ${IfThen} $Registered == 1 ${|} Call un.MultiUser.InstallMode.AllUsers ${|}
        ${EndIf}
    ${EndIf}
    StrCpy $INSTDIR $R9
    !insertmacro MUI_UNGETLANGUAGE
    ${If} ${Silent}
        !insertmacro WAIT_UNTIL_CLOSED Quit
    ${EndIf}
FunctionEnd

Function un.GuiInit
    !insertmacro WAIT_UNTIL_CLOSED Quit
    !insertmacro SIZE_HEADER_ICON
FunctionEnd

!macro REMOVE_FILE NAME
    ClearErrors
    Delete "$INSTDIR\${NAME}"
    ${If} ${Errors}
        StrCpy $Left "$Left$\r$\n$INSTDIR\${NAME}"
    ${EndIf}
!macroend
; A folder goes when the install made it and it is empty; one no entry
; records, when empty.
; What could not be removed ($Left) is named, and the uninstall ends there
; with exit code 1, keeping the uninstaller and its entry.
!macro GIVE_UP_ON_LEFT
    DetailPrint "$(NOT_REMOVED)$Left"
    !insertmacro MESSAGE MB_OK|MB_ICONSTOP "$(NOT_REMOVED)$Left" IDOK
    SetErrorLevel 1
    Abort
!macroend

!macro REMOVE_FOLDER FOLDER
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "Created ${FOLDER}"
    ${If} $Registered == 0
    ${OrIf} $0 == 1
        RMDir "$INSTDIR\${FOLDER}"
    ${EndIf}
!macroend

Section "Uninstall"
    ; Tirvalo may have started since the uninstaller opened.
    !insertmacro WAIT_UNTIL_CLOSED Abort

    StrCpy $Left ""
    !insertmacro FOR_EACH_FILE REMOVE_FILE
    ; Only then the uninstaller itself, unless it is running from there.
    ${If} $Left == ""
    ${AndIf} $Launcher != ""
        !insertmacro REMOVE_FILE "uninstall.dat"
    ${EndIf}
    ${If} $Left != ""
        !insertmacro GIVE_UP_ON_LEFT
    ${EndIf}

    ; Out of the folder, so that it can go.
    SetOutPath "$TEMP"
    ${If} $Registered == 1
        Delete "$SMPROGRAMS\${NAME}.lnk"
    ${EndIf}
    !insertmacro FOR_EACH_FOLDER REMOVE_FOLDER

    ; The folder and the parents the install made go while empty; run in
    ; place or waited for, a copy of the uninstaller removes them once the
    ; uninstaller or uninstall.exe has ended.
    StrCpy $1 1
    ${If} $Registered == 1
        ReadRegDWORD $1 SHCTX "${UNINSTALL_KEY}" "CreatedLevels"
    ${EndIf}
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${If} $Launcher == "" ; run in place: this may be uninstall.dat itself
        Delete "$INSTDIR\uninstall.dat"
    ${EndIf}
    ${If} ${Errors}
        !insertmacro TEMPORARY_COPY "$EXEPATH" $0
        ${If} ${Errors}
            StrCpy $Left "$\r$\n$INSTDIR\uninstall.exe"
            !insertmacro GIVE_UP_ON_LEFT
        ${EndIf}
        StrCpy $2 $Launcher
        ${If} $2 == ""
            System::Call 'kernel32::GetCurrentProcessId() i .r2'
        ${EndIf}
        Exec '"$0" /Cleanup=$2:$1 _?=$INSTDIR'
    ${Else}
        Call un.RemoveNewLevels
    ${EndIf}
    ${If} $Registered == 1
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}
SectionEnd
