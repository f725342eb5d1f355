// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "painting.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace forms {

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent)
{
    // Outside dialogs Qt presses a focused button with Space only; Windows
    // users expect Enter to work as well.
    setAutoDefault(true);
}

void CommandButton::paintEvent(QPaintEvent *event)
{
    if (isEnabled()) {
        QPushButton::paintEvent(event);
        QPainter painter(this);
        drawFocusMark(painter, this, rect().adjusted(3, 3, -3, -3));
        return;
    }
    // Disabled, as Windows draws it: the caption etched into the face, but
    // dark enough to read on any face colour (at least 3:1 on #C0C000).
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    painter.setPen(Qt::white);
    painter.drawText(area.translated(1, 1), flags, caption);
    painter.setPen(colour(DisabledCaption));
    painter.drawText(area, flags, caption);
}

} // namespace forms
