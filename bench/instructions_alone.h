// SPDX-License-Identifier: GPL-3.0-or-later
// What the one-label peers share: the main window's size and flags with the
// Arabic instructions alone at their place, shown in `font` until the first
// frame is drawn.
#pragma once

#include "first_frame.h"

#include "form1_layout.h"

#include <QApplication>
#include <QLabel>

namespace bench {

inline int showInstructionsAlone(const QFont &font)
{
    using forms::form1::Label3;
    QWidget window(nullptr, MainWindowFlags);
    window.resize(MainWindowSize);
    window.setLayoutDirection(Qt::RightToLeft);
    QLabel label(toolkit::text(Label3.caption), &window);
    label.setFont(font);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setGeometry(toolkit::toPixels(Label3.where));
    ExitAfterFirstFrame exit(&window);
    window.show();
    return QApplication::exec();
}

} // namespace bench
