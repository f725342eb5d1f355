// SPDX-License-Identifier: GPL-3.0-or-later
// The picture control, and the little of the GIF format it needs: where the
// first image lies on its logical screen.
#include "controls.h"

#include <QFile>

namespace toolkit {

Picture::Picture(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop | Qt::AlignAbsolute);
}

void Picture::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("forms: cannot read the picture %s: %s", qPrintable(path),
                 qPrintable(file.errorString()));
        return;
    }
    const QByteArray data = file.readAll();
    QImage image = QImage::fromData(data);
    const QRect frame = gifImageRect(data);
    if (!frame.isEmpty())
        image = image.copy(frame);
    setPixmap(QPixmap::fromImage(image));
}

QRect gifImageRect(const QByteArray &gif)
{
    const auto byte = [&gif](qsizetype at) { return at < gif.size() ? quint8(gif[at]) : 0; };
    const auto word = [&byte](qsizetype at) { return int(byte(at) | byte(at + 1) << 8); };
    if (!gif.startsWith("GIF87a") && !gif.startsWith("GIF89a"))
        return {};
    qsizetype at = 13;
    if (byte(10) & 0x80)
        at += 3 << ((byte(10) & 0x07) + 1); // global colour table
    while (at < gif.size()) {
        switch (byte(at)) {
        case 0x2C: // image descriptor
            return {word(at + 1), word(at + 3), word(at + 5), word(at + 7)};
        case 0x21: // extension: label, then sub-blocks up to an empty one
            at += 2;
            while (at < gif.size() && byte(at) != 0)
                at += byte(at) + 1;
            ++at;
            break;
        default:
            return {};
        }
    }
    return {};
}

} // namespace toolkit
