// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace toolkit {

void loadQtArabicStrings()
{
    // Loaded when first needed, by the first message box: the main window
    // shows none of Qt's own strings, and starts sooner without them.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    // Inside the program first (on Windows, so that it needs no other
    // file), then beside it (where an earlier installer put them), then
    // where Qt keeps its own.
    auto *translator = new QTranslator(qApp);
    for (const QString &folder :
         {QStringLiteral(":/translations"),
          QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"),
                             QStringLiteral("_"), folder)) {
            QApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

void messageBox(QWidget *owner, const QString &text, tirvalo::MessageStyle style,
                const QString &title)
{
    using tirvalo::MessageStyle;
    loadQtArabicStrings(); // the OK button reads "حسنًا"
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setIcon(QIcon()); // a plain OK, as on Windows
    box.setLayoutDirection(hasStyle(style, MessageStyle::RtlReading) ? Qt::RightToLeft
                                                                     : Qt::LeftToRight);
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const Qt::Alignment side =
            hasStyle(style, MessageStyle::Right) ? Qt::AlignRight : Qt::AlignLeft;
        label->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
    } else {
        // Qt names the text label of its message boxes; should a new Qt
        // not, the text keeps Qt's alignment, and that must not go unseen.
        qWarning("forms: the message box has no label qt_msgbox_label to align");
    }
    box.exec();
}

} // namespace toolkit
