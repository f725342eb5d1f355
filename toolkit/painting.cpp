// SPDX-License-Identifier: GPL-3.0-or-later
#include "painting.h"

#include "appearance.h"

#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

#include <vector>

namespace toolkit {

std::unique_ptr<QTextLayout> captionLayout(const QString &caption, const QFont &font,
                                           Qt::LayoutDirection direction)
{
    auto layout = std::make_unique<QTextLayout>(caption, font);
    layout->setCacheEnabled(true);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    layout->setTextOption(option);
    layout->setFormats(faceRuns(caption, font));
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setLineWidth(line.naturalTextWidth());
        line.setPosition({0, 0});
    }
    layout->endLayout();
    return layout;
}

QTextLine sharedCaption(const QString &caption, const QFont &font)
{
    // Sixty options carry three captions in one font: each is shaped once,
    // the dearest part of a repaint. Kept to the end, never destroyed after
    // the application's fonts.
    static auto *layouts = new QHash<QString, QTextLayout *>;
    QTextLayout *&layout = (*layouts)[designKey(font) + QChar(0) + caption];
    if (!layout)
        layout = captionLayout(caption, font, Qt::LayoutDirectionAuto).release();
    return layout->lineCount() ? layout->lineAt(0) : QTextLine();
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
