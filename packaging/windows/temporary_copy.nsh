; SPDX-License-Identifier: GPL-3.0-or-later
; RESULT: a new program file in the temporary folder, a copy of SOURCE. The
; error flag is set when it could not be made.
!macro TEMPORARY_COPY SOURCE RESULT
    GetTempFileName ${RESULT}
    Delete ${RESULT}
    StrCpy ${RESULT} "${RESULT}.exe"
    ClearErrors
    CopyFiles /SILENT "${SOURCE}" ${RESULT}
!macroend
