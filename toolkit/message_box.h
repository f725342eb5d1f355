// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes as the Windows MsgBox call shows them.
#pragma once

#include "vocabulary.h"

class QString;
class QWidget;

namespace toolkit {

// A modal message box with an OK button alone and no icon, laid out by the
// Windows style bits. Returns once it has been dismissed.
void messageBox(QWidget *owner, const QString &text, tirvalo::MessageStyle style,
                const QString &title);

// Qt's Arabic strings, for the standard buttons of message boxes. Every
// control has its direction set, so the right-to-left direction that comes
// with them changes nothing on screen.
void loadQtArabicStrings();

} // namespace toolkit
