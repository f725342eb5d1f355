// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "painting.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace toolkit {

namespace {

// The classic Windows edge colours, which a graphical-style button keeps
// whatever its face colour.
const QColor Highlight(0xFF, 0xFF, 0xFF);
const QColor Light(0xDF, 0xDF, 0xDF);
const QColor Shadow(0x80, 0x80, 0x80);
const QColor DarkShadow(0x00, 0x00, 0x00);

// A one-pixel ring around `ring`: `topLeft` on the top and left sides,
// `bottomRight` on the bottom and right ones.
void drawRing(QPainter &painter, const QRect &ring, const QColor &topLeft,
              const QColor &bottomRight)
{
    painter.fillRect(ring.left(), ring.top(), ring.width(), 1, topLeft);
    painter.fillRect(ring.left(), ring.top(), 1, ring.height(), topLeft);
    painter.fillRect(ring.left(), ring.bottom(), ring.width(), 1, bottomRight);
    painter.fillRect(ring.right(), ring.top(), 1, ring.height(), bottomRight);
}

} // namespace

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent)
{
    // Outside dialogs Qt presses a focused button with Space only; Windows
    // users expect Enter to work as well.
    setAutoDefault(true);
}

// Drawn as a Windows button in graphical style: a flat face in the button's
// own colour inside a raised 3-D edge, sunken while pressed, with the caption
// one pixel down and right; the focus frame over it.
void CommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, palette().color(QPalette::Button));
    QRect caption = all.adjusted(3, 3, -3, -3);
    if (isDown()) {
        drawRing(painter, all, DarkShadow, DarkShadow);
        drawRing(painter, all.adjusted(1, 1, -1, -1), Shadow, Shadow);
        caption.translate(1, 1);
    } else {
        drawRing(painter, all, Highlight, DarkShadow);
        drawRing(painter, all.adjusted(1, 1, -1, -1), Light, Shadow);
    }

    // Centred, as drawText() centres it.
    if (const QTextLine line = captionLine(); line.isValid() && !text().isEmpty()) {
        const qreal height = line.ascent() + line.descent(); // not rounded up, as drawText()
        const QPointF origin(caption.left() + (caption.width() - line.horizontalAdvance()) / 2,
                             caption.top() + (caption.height() - height) / 2);
        if (!caption.contains(QRectF(origin, QSizeF(line.naturalTextWidth(), height)).toRect()))
            painter.setClipRect(caption);
        if (isEnabled()) {
            painter.setPen(palette().color(QPalette::ButtonText));
            line.draw(&painter, origin);
        } else {
            // Disabled, as Windows draws it: the caption etched into the face,
            // but dark enough to read on any face colour (at least 3:1 on
            // #C0C000).
            painter.setPen(Qt::white);
            line.draw(&painter, origin + QPointF(1, 1));
            painter.setPen(colour(DisabledCaption));
            line.draw(&painter, origin);
        }
        painter.setClipping(false);
    }
    drawFocusMark(painter, this, all.adjusted(3, 3, -3, -3));
}

QTextLine CommandButton::captionLine()
{
    if (!laidOut_ || caption_.text() != text()) {
        caption_.setText(text());
        caption_.setFont(QFont(font(), this));
        QTextOption option(Qt::AlignLeft);
        option.setTextDirection(layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        caption_.setTextOption(option);
        caption_.setFormats(faceRuns(text(), font()));
        caption_.setCacheEnabled(true);
        caption_.beginLayout();
        QTextLine line = caption_.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition({0, 0});
        caption_.endLayout();
        laidOut_ = true;
    }
    return caption_.lineCount() ? caption_.lineAt(0) : QTextLine();
}

void CommandButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        laidOut_ = false; // laid out anew
}

} // namespace toolkit
