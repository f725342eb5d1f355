// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "painting.h"

#include <QAccessible>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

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

void Label::presentAsResult()
{
    result_ = true;
    setFocusPolicy(text().isEmpty() ? Qt::NoFocus : Qt::TabFocus);
}

void Label::setCaption(const QString &caption)
{
    const QString before = text();
    if (before == caption)
        return;
    // QLabel sets up a text editor of the caption of a label that takes
    // the focus, anew at each change: the verdict is given its text while
    // it takes no focus.
    if (result_)
        setFocusPolicy(Qt::NoFocus);
    setText(caption);
    if (!isHiddenFromAssistiveTechnology(this) && QAccessible::isActive()) {
        // Told before the focus comes, so that what is read on focus is the
        // new text.
        if (!before.isEmpty()) {
            QAccessibleTextRemoveEvent removed(this, 0, before);
            QAccessible::updateAccessibility(&removed);
        }
        if (!caption.isEmpty()) {
            QAccessibleTextInsertEvent inserted(this, 0, caption);
            QAccessible::updateAccessibility(&inserted);
        }
    }
    if (result_) {
        setFocusPolicy(caption.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
        if (!caption.isEmpty())
            setFocus(Qt::OtherFocusReason);
    }
}

void Label::layOutCaption(QTextLayout &layout) const
{
    // QLabel's own indent: half an x from the aligned edge of a framed label.
    const int indent =
        frameWidth() > 0 ? QFontMetrics(fontDrawing(U'x', font())).horizontalAdvance(u'x') / 2 : 0;
    const QRect area = contentsRect();
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.setFormats(faceRuns(layout.text(), font()));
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

const QTextLayout &Label::caption() const
{
    // As many as the verdict has texts, and one more.
    constexpr std::size_t kept = 5;
    LayoutKey key{text(), font(), contentsRect(), alignment(), layoutDirection(), frameWidth()};
    const auto found = std::find_if(laidOut_.begin(), laidOut_.end(),
                                    [&](const LaidOut &entry) { return entry.key == key; });
    if (found != laidOut_.end())
        return *found->layout;
    if (laidOut_.size() == kept)
        laidOut_.erase(laidOut_.begin());
    auto layout = std::make_unique<QTextLayout>(key.text, key.font);
    layout->setCacheEnabled(true);
    layOutCaption(*layout);
    laidOut_.push_back({std::move(key), std::move(layout)});
    return *laidOut_.back().layout;
}

QList<QRectF> Label::captionLines() const
{
    const QTextLayout &layout = caption();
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
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    caption().draw(&painter, QPointF());
    drawFocusMark(painter, this, rect());
}

} // namespace toolkit
