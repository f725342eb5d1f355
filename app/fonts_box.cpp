// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMessageBox>
#include <QString>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace startup {

bool showsArabic(const QFont &font)
{
    // A letter of Arabic alone: Latin fonts have the digits and signs Arabic
    // texts share.
    return QFontMetrics(font).inFont(QChar(0x0639)); // ع
}

QString fontMessage(const QList<toolkit::MissingFace> &missing, bool showsArabic)
{
    QString message;
    if (!missing.isEmpty()) {
        QStringList files, packages;
        for (const toolkit::MissingFace &face : missing) {
            files << QDir::toNativeSeparators(face.file);
            if (!packages.contains(face.package))
                packages << face.package;
        }
#ifdef Q_OS_WIN
        const QString remedy = QStringLiteral("Tirvalo is damaged: download and install it again.");
#else
        const QString remedy = QStringLiteral("On Debian, install %1 again.")
                                   .arg(packages.join(QStringLiteral(" and ")));
#endif
        message = QStringLiteral("The fonts Tirvalo's texts are laid out in cannot be read (%1), "
                                 "so some texts may be cut or wrap out of place. %2")
                      .arg(files.join(QStringLiteral(", ")), remedy);
    }
    if (!showsArabic) {
#ifdef Q_OS_WIN
        const char *const remedy = "Install Tirvalo again.";
#else
        const char *const remedy = "Install an Arabic font: on Debian, fonts-noto-core.";
#endif
        if (!message.isEmpty())
            message += u' ';
        message += QStringLiteral("No installed font can show Arabic, so every text of Tirvalo "
                                  "will show as empty boxes. ") +
                   QString::fromLatin1(remedy);
    }
    return message;
}

void warnAboutFonts()
{
    const QList<toolkit::MissingFace> &missing = toolkit::missingFaces();
    if (missing.isEmpty())
        return; // the faces are there, and they show every text
    const QString message = fontMessage(missing, showsArabic(QApplication::font()));
    std::fprintf(stderr, "tirvalo: %s\n", qPrintable(message.left(1).toLower() + message.mid(1)));
    // In a box too, for whoever started the program from a menu and sees no
    // terminal; in English, which any font can draw.
#ifdef Q_OS_WIN
    // Drawn by Windows itself: Qt may find no font at all that it can load.
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(message.utf16()), L"Tirvalo",
                MB_OK | MB_ICONWARNING);
#else
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tirvalo"), message, QMessageBox::Ok);
    box.setLayoutDirection(Qt::LeftToRight);
    box.exec();
#endif
}

} // namespace startup
