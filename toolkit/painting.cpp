// SPDX-License-Identifier: GPL-3.0-or-later
#include "painting.h"

#include "appearance.h"

#include <QHash>
#include <QPainter>
#include <QWidget>

#include <vector>

namespace toolkit {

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

const QStaticText &sharedLayout(const QString &caption, const QFont &font)
{
    // Sixty options carry three captions in one font.
    static QHash<QString, QStaticText> layouts;
    const QString key = designKey(font) + QChar(0) + caption;
    auto found = layouts.find(key);
    if (found == layouts.end()) {
        found = layouts.insert(key, QStaticText());
        layOut(*found, caption, font);
    }
    return *found;
}

const QPixmap &radioMark(QSize size, bool checked, bool enabled, QColor face, qreal ratio)
{
    // A handful of looks at most; a short list is quicker to search than
    // any key is to build.
    struct Look {
        QSize size;
        bool checked, enabled;
        QRgb face;
        qreal ratio;
        QPixmap pixmap;
    };
    static std::vector<Look> looks;
    for (const Look &look : looks) {
        if (look.size == size && look.checked == checked && look.enabled == enabled &&
            look.face == face.rgba() && look.ratio == ratio)
            return look.pixmap;
    }
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // On the option's own face, so the copy is the very pixels that drawing
    // on the option would give.
    pixmap.fill(face);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(QPointF(0, 0), QSizeF(size));
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(enabled ? QColor(Qt::white) : face);
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(circle.adjusted(4, 4, -4, -4));
    }
    painter.end();
    looks.push_back({size, checked, enabled, face.rgba(), ratio, pixmap});
    return looks.back().pixmap;
}

// Fusion's focus hint is a faint tint; keyboard users need to see at once
// where they are, so focused controls get a plain dark frame.
void drawFocusMark(QPainter &painter, const QWidget *control, const QRect &around)
{
    if (!control->hasFocus())
        return;
    // Four filled strips, 2 pixels wide: the same frame as a stroked
    // rectangle, at a fraction of its cost.
    const QColor navy(0x00, 0x00, 0x80);
    const int w = around.width(), h = around.height();
    painter.fillRect(around.x(), around.y(), w, 2, navy);
    painter.fillRect(around.x(), around.bottom() - 1, w, 2, navy);
    painter.fillRect(around.x(), around.y(), 2, h, navy);
    painter.fillRect(around.right() - 1, around.y(), 2, h, navy);
}

} // namespace toolkit
