// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawn_text.h"

#include "appearance.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace toolkit {

// Finds where drawn text lies on screen by laying it out again and measuring the result. A query
// for positions or wrapped lines builds a QTextLayout from shown() in the drawer's font, lets
// layOut() place the lines, and reads the answer off them. No layout is kept between calls, so
// answers follow the current text and font. Character boxes all go through box(), which maps them
// from widget to global coordinates and leaves the last step, scaling to the screen's pixels, to
// onScreen().
QRect onScreen(const QRect &logical, const QWidget *widget)
{
    static const bool x11 = QGuiApplication::platformName() == u"xcb";
    const qreal factor = x11 && widget ? widget->devicePixelRatioF() : 1.0;
    // A null widget always has factor 1.0, so the first test returns before widget is
    // dereferenced.
    if (factor == 1.0 || !widget->screen())
        return logical;
    // Qt keeps each screen's top-left corner in the screen's pixels.
    const QPointF corner = widget->screen()->geometry().topLeft();
    // Only the distance from the screen's corner is scaled. With the corner at (1920, 0) and
    // factor 2, a point at (2020, 50) becomes (2120, 100).
    const QRectF scaled((QPointF(logical.topLeft()) - corner) * factor + corner,
                        QSizeF(logical.size()) * factor);
    return scaled.toAlignedRect();
}

QRect DrawnText::characterRect(int offset) const
{
    QTextLayout layout(shown(), drawer()->font());
    layOut(layout);
    const QTextLine line = layout.lineForTextPosition(offset);
    // For the position just past the text Qt answers with the last line, so the end is checked
    // too: offset 5 of a five-character text has no box.
    if (offset < 0 || !line.isValid() || offset >= line.textStart() + line.textLength())
        return {};
    return box(line, offset);
}

int DrawnText::offsetAtPoint(const QPoint &point) const
{
    const QList<QRect> all = boxes();
    int found = -1;
    int nearest = 0;
    for (int i = 0; i < all.size(); ++i) {
        const int distance = (all[i].center() - point).manhattanLength();
        // Boxes are rounded outward to whole pixels, so neighbours can share a column. At equal
        // distance the earlier offset stays; with no box hit the result is -1.
        if (all[i].contains(point) && (found < 0 || distance < nearest)) {
            found = i;
            nearest = distance;
        }
    }
    return found;
}

QString DrawnText::textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                                int *end) const
{
    if (type != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    // Qt's own search sees only the characters, not where the layout wrapped them.
    return lineAt(offset, 0, start, end);
}

QString DrawnText::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                                    int *end) const
{
    if (type != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
    return lineAt(offset, -1, start, end);
}

QString DrawnText::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                                   int *end) const
{
    if (type != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
    return lineAt(offset, 1, start, end);
}

QString DrawnText::attributes(int, int *start, int *end) const
{
    *start = 0;
    *end = characterCount();
    // IAccessible2's names: Qt turns writing-mode into AT-SPI's
    // "direction" and passes the language on.
    const QString language =
        QStringLiteral("language:%1;").arg(QLocale().bcp47Name().section(u'-', 0, 0));
    return (drawer()->layoutDirection() == Qt::RightToLeft ? QStringLiteral("writing-mode:rl;")
                                                           : QStringLiteral("writing-mode:lr;")) +
           language;
}

QRect DrawnText::drawnRect() const
{
    QRect together;
    for (const QRect &box : boxes())
        together |= box;
    return together;
}

QList<QRect> DrawnText::boxes() const
{
    QTextLayout layout(shown(), drawer()->font());
    layOut(layout);
    // Indexed by text offset, so shown() must give the same text here as for the layout. A
    // character on no line keeps a null rectangle, which drawnRect() passes over.
    QList<QRect> all(shown().size());
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        for (int at = line.textStart(); at < line.textStart() + line.textLength(); ++at)
            all[at] = box(line, at);
    }
    return all;
}

// The box on screen of the character at `at` of `line`: between its
// leading and trailing edges, which stay within its own run of one
// direction, and one line high. A designed line is the band the text is
// given, not the drawing font's taller room for marks, so that review by
// position never takes a caption and the options under it for one line.
QRect DrawnText::box(const QTextLine &line, int at) const
{
    const TextLine designed = designedLine(drawer()->font());
    // Both share the drawn baseline: with y 10, ascent 14 and a designed baseline of 11, the band
    // starts at 13.
    const qreal top = designedLines() ? line.y() + line.ascent() - designed.baseline : line.y();
    const qreal height = designedLines() ? designed.pitch : line.height();
    int position = at;
    const qreal from = line.cursorToX(&position, QTextLine::Leading);
    // cursorToX() may move the position it is given to a valid cursor place, so it is set again
    // before the second edge.
    position = at;
    const qreal to = line.cursorToX(&position, QTextLine::Trailing);
    // In right-to-left text the trailing edge lies left of the leading one, hence the minimum and
    // the absolute width.
    const QRectF box(std::min(from, to), top, std::abs(to - from), height);
    return onScreen(box.toAlignedRect().translated(drawer()->mapToGlobal(QPoint(0, 0))), drawer());
}

QString DrawnText::lineAt(int offset, int step, int *start, int *end) const
{
    QTextLayout layout(shown(), drawer()->font());
    layOut(layout);
    const QTextLine holding = layout.lineForTextPosition(offset);
    // Stepping before the first line or past the last fails the range check below, and the caller
    // gets an empty string with both offsets -1.
    const int index = holding.isValid() ? holding.lineNumber() + step : -1;
    const QTextLine line =
        index >= 0 && index < layout.lineCount() ? layout.lineAt(index) : QTextLine();
    if (!line.isValid()) {
        *start = *end = -1;
        return {};
    }
    *start = line.textStart();
    *end = line.textStart() + line.textLength();
    return shown().mid(*start, *end - *start);
}

void layOutPlainLabel(const QLabel *label, QTextLayout &layout)
{
    const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    QTextOption option(label->alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setTextDirection(label->layoutDirection());
    layout.setTextOption(option);
    const qreal leading = std::max(0, label->fontMetrics().leading());
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        height = std::ceil(height + leading);
        line.setPosition(QPointF(area.left(), height));
        height += line.height();
    }
    layout.endLayout();
    qreal top = area.top();
    if (label->alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (label->alignment() & Qt::AlignBottom)
        top += area.height() - height;
    // A second pass, since the block's height is known only once every line is made. Centred in an
    // area 40 high, a block of 32 moves down by 4; one taller than the area starts above it.
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        line.setPosition(line.position() + QPointF(0, std::floor(top)));
    }
}

} // namespace toolkit
