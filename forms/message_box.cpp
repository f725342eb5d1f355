#include "message_box.h"

#include "appearance.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace forms {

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

} // namespace forms
