; SPDX-License-Identifier: GPL-3.0-or-later
; Files that earlier builds installed and this one does not: an upgrade
; removes them, by name, from the earlier install's folder, and leaves
; whatever else is there.
!macro FOR_EACH_RETIRED_FILE MACRO
    !insertmacro ${MACRO} "fonts\DejaVuSans-Bold.ttf"
    !insertmacro ${MACRO} "fonts\DejaVuSans.ttf"
    !insertmacro ${MACRO} "fonts\DejaVuSansCondensed-Bold.ttf"
    !insertmacro ${MACRO} "fonts\DejaVuSansCondensed.ttf"
    !insertmacro ${MACRO} "fonts\KacstNaskh-LICENSE.txt"
    !insertmacro ${MACRO} "fonts\KacstNaskh.ttf"
    !insertmacro ${MACRO} "fonts\NotoKufiArabic-Bold.ttf"
    !insertmacro ${MACRO} "fonts\NotoSansArabic-Bold.ttf"
    !insertmacro ${MACRO} "fonts\NotoSansArabic-Regular.ttf"
!macroend
