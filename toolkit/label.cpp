// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "accessibility.h"

#include <QAccessible>
#include <QPainter>
#include <QTextLayout>

namespace toolkit {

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

QList<QAccessible::Event> Label::changeEvents(const QString &before, const QString &after) const
{
    QList<QAccessible::Event> events;
    if (!before.isEmpty())
        events << QAccessible::TextRemoved;
    if (!after.isEmpty())
        events << QAccessible::TextInserted;
    if (announced_) {
        // Its text is a child of its own, whose name a screen reader keeps
        // once read.
        events << QAccessible::NameChanged;
        // Screen readers such as Orca do not read a label's text changes,
        // but they do read a notification that shows, whatever has the
        // focus. An emptied one is not announced: it would be heard as its
        // role alone.
        if (!after.isEmpty())
            events << QAccessible::ObjectShow;
    }
    return events;
}

void Label::setCaption(const QString &caption)
{
    const QString before = text();
    if (before == caption)
        return;
    setText(caption);
    if (isHiddenFromAssistiveTechnology(this) || !QAccessible::isActive())
        return;
    QAccessibleInterface *text = accessibleTextOf(this);
    for (const QAccessible::Event type : changeEvents(before, caption)) {
        switch (type) {
        case QAccessible::TextRemoved: {
            QAccessibleTextRemoveEvent removed(text, 0, before);
            QAccessible::updateAccessibility(&removed);
            break;
        }
        case QAccessible::TextInserted: {
            QAccessibleTextInsertEvent inserted(text, 0, caption);
            QAccessible::updateAccessibility(&inserted);
            break;
        }
        case QAccessible::NameChanged: {
            QAccessibleEvent renamed(text, type);
            QAccessible::updateAccessibility(&renamed);
            break;
        }
        default: {
            QAccessibleEvent event(this, type);
            QAccessible::updateAccessibility(&event);
        }
        }
    }
}

void Label::layOutCaption(QTextLayout &layout) const
{
    // QLabel's own indent: half an x from the aligned edge of a framed label.
    const int indent = frameWidth() > 0 ? fontMetrics().horizontalAdvance(u'x') / 2 : 0;
    const QRect area = contentsRect();
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    const TextLine designed = designedLine(font());
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        lines << line;
    }
    const qreal height = designed.pitch * qreal(lines.size());
    // At the top, low enough below the label's edge for the marks of the
    // first line.
    qreal top = std::max(area.top() + indent, roomForMarks(font()));
    if (alignment() & Qt::AlignVCenter)
        top = area.top() + (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top = area.bottom() + 1 - indent - height;
    for (QTextLine &line : lines) {
        line.setPosition(QPointF(area.left(), top + designed.baseline - line.ascent()));
        top += designed.pitch;
    }
    layout.endLayout();
}

QList<QRectF> Label::captionLines() const
{
    QTextLayout layout(text(), font());
    layOutCaption(layout);
    QList<QRectF> lines;
    for (int i = 0; i < layout.lineCount(); ++i)
        lines << layout.lineAt(i).naturalTextRect();
    return lines;
}

void Label::paintEvent(QPaintEvent *)
{
    // Drawn here rather than by QLabel, which spaces lines by the drawing
    // font's own height: Noto's room for stacked marks would push the
    // instructions out of their label.
    QPainter painter(this);
    drawFrame(&painter);
    // Nothing to lay out: an empty verdict does not resolve its font.
    if (text().isEmpty())
        return;
    QTextLayout layout(text(), font());
    layOutCaption(layout);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF());
}

} // namespace toolkit
