// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include <QAccessible>

namespace forms {

Label::Label(QWidget *parent) : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

void Label::setBorder(Border border)
{
    switch (border) {
    case Border::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Border::FlatSingle:
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        break;
    case Border::Sunken3D:
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        break;
    }
}

void Label::setCaption(const QString &caption)
{
    const QString before = text();
    if (before == caption)
        return;
    setText(caption);
    if (isHiddenFromAssistiveTechnology(this))
        return;
    if (!before.isEmpty()) {
        QAccessibleTextRemoveEvent removed(this, 0, before);
        QAccessible::updateAccessibility(&removed);
    }
    if (!caption.isEmpty()) {
        QAccessibleTextInsertEvent inserted(this, 0, caption);
        QAccessible::updateAccessibility(&inserted);
    }
    // Screen readers such as Orca do not read a label's text changes, but
    // they do read a notification that shows, whatever has the focus. An
    // emptied one is not announced: it would be heard as its role alone.
    if (announced_ && !caption.isEmpty()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

} // namespace forms
