// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "painting.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace toolkit {

Frame::Frame(QWidget *parent) : QGroupBox(parent)
{
    setMouseTracking(true);
}

bool Frame::event(QEvent *event)
{
    const bool handled = QGroupBox::event(event);
    // Fusion tracks hover over group boxes for checkable titles, building a
    // style option on every pointer move; a frame has no such title.
    if (event->type() == QEvent::Polish)
        setAttribute(Qt::WA_Hover, false);
    return handled;
}

void Frame::mouseMoveEvent(QMouseEvent *event)
{
    // Moves over an option reach the frame too, as options do not track the
    // mouse; they belong to the option, not to the frame's bare area.
    if (!childAt(event->position().toPoint()))
        emit MouseMove();
    // QGroupBox's own handler only serves checkable titles, and lays out the
    // title text on every move to hit-test it.
    event->accept();
}

void Frame::paintEvent(QPaintEvent *)
{
    layOut(caption_, title(), font());
    QPainter painter(this);
    // The caption's band is one designed line high, so a stand-in font's
    // taller line neither moves the edge nor runs under the options.
    const TextLine designed = designedLine(font());
    const int band = int(designed.pitch);
    const QRect line = rect().adjusted(0, band / 2, -1, -1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(line.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawRect(line.adjusted(1, 1, 0, 0));

    const int inset = 8;
    const QSizeF size = caption_.size();
    const int width = std::min(int(size.width()) + 4, this->width() - 2 * inset);
    QRect caption(inset, 0, width, band);
    if (layoutDirection() == Qt::RightToLeft)
        caption.moveRight(this->width() - 1 - inset);
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    // Only the sides clip: marks and dots may reach past the band.
    painter.setClipRect(QRect(caption.left(), 0, caption.width(), height()));
    // Aligned where its reading starts, so a caption too wide for the frame
    // loses its end rather than its number.
    const qreal left = layoutDirection() == Qt::RightToLeft ? caption.right() - size.width() - 1
                                                            : caption.left() + 2;
    painter.drawStaticText(QPointF(left, designed.baseline - QFontMetricsF(font()).ascent()),
                           caption_);
}

} // namespace toolkit
