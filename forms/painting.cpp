#include "painting.h"

#include <QPainter>
#include <QWidget>

namespace forms {

// Shaping Arabic is the dearest part of a repaint: captions are laid out once
// and again only when they change.
void layOut(QStaticText &cache, const QString &caption, const QFont &font)
{
    if (cache.text() == caption)
        return;
    cache.setText(caption);
    cache.setTextFormat(Qt::PlainText);
    cache.prepare(QTransform(), font);
}

// Fusion's focus hint is a faint tint; keyboard users need to see at once
// where they are, so focused controls get a plain dark frame.
void drawFocusMark(QWidget *control, const QRect &around)
{
    if (!control->hasFocus())
        return;
    QPainter painter(control);
    painter.setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    painter.drawRect(around.adjusted(1, 1, -1, -1));
}

} // namespace forms
