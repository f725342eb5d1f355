// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "painting.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace toolkit {

Frame::Frame(QWidget *parent) : QGroupBox(parent)
{
    setMouseTracking(true);
}

void Frame::setTitle(const QString &title)
{
    if (title == title_)
        return;
    title_ = title;
    update();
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

QRect Frame::captionBand() const
{
    // The caption's band is one designed line high, so a stand-in font's
    // taller line neither moves the edge nor runs under the options.
    const int band = int(designedLine(font()).pitch);
    const int inset = 8;
    const int width = std::min(int(captionWidth()) + 4, this->width() - 2 * inset);
    QRect caption(inset, 0, width, band);
    if (layoutDirection() == Qt::RightToLeft)
        caption.moveRight(this->width() - 1 - inset);
    return caption;
}

QTextLine Frame::captionLine() const
{
    if (!caption_ || caption_->text() != title() || !(caption_->font() == font()))
        caption_ = captionLayout(title(), font(), layoutDirection());
    return caption_->lineCount() ? caption_->lineAt(0) : QTextLine();
}

qreal Frame::captionWidth() const
{
    const QTextLine line = captionLine();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

QPointF Frame::captionOrigin() const
{
    // Aligned where its reading starts, so a caption too wide for the frame
    // loses its end rather than its number.
    const QRect band = captionBand();
    const qreal left =
        layoutDirection() == Qt::RightToLeft ? band.right() - captionWidth() - 1 : band.left() + 2;
    // Lowered as far as its marks need below the frame's top edge; the
    // etched line runs through the band as before.
    return {left, designedLine(font()).baseline - ascentOf(font()) + roomForMarks(font())};
}

void Frame::layOutCaption(QTextLayout &layout) const
{
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.setFormats(faceRuns(layout.text(), font()));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(captionWidth());
        line.setPosition(captionOrigin());
    }
    layout.endLayout();
}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int band = int(designedLine(font()).pitch);
    const QRect line = rect().adjusted(0, band / 2, -1, -1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(line.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawRect(line.adjusted(1, 1, 0, 0));

    const QRect caption = captionBand();
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    // Only the sides clip: marks and dots may reach past the band.
    painter.setClipRect(QRect(caption.left(), 0, caption.width(), height()));
    if (const QTextLine line = captionLine(); line.isValid())
        line.draw(&painter, captionOrigin());
}

} // namespace toolkit
