// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing helpers that the controls share; not for the forms.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QTextLayout>

#include <memory>

class QPainter;
class QRect;
class QWidget;

namespace toolkit {

// `caption` laid out as one line at its natural width, at (0, 0), in
// `direction`, drawn from its faces.
std::unique_ptr<QTextLayout> captionLayout(const QString &caption, const QFont &font,
                                           Qt::LayoutDirection direction);
// The same in the direction its text reads, one layout for every control
// that shows the same caption in the same font.
QTextLine sharedCaption(const QString &caption, const QFont &font);
// The radio mark of an option on its face colour, drawn once for each look
// and kept.
const QPixmap &radioMark(QSize size, bool checked, bool enabled, QColor face, qreal ratio);
// The focus frame, when `control` has the focus.
void drawFocusMark(QPainter &painter, const QWidget *control, const QRect &around);

} // namespace toolkit
