// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"

#include "appearance.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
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

namespace {

// Qt sizes a message box within the screen it opens on. An X screen with
// no active output (a headless session, every monitor off) is a screen of
// 0x0 pixels to Qt, which then makes the box 0 pixels wide and never maps
// it: a modal box no one can see or close. There it is given the size its
// contents ask for, unwrapped, as every text of the program fits a screen.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt sizes the box as it shows, before it maps, and again at each
    // layout request once mapped. On a screen of nothing those are answered
    // here alone: sized to nothing, the mapped box would be unmapped and
    // mapped again, and window managers under load have lost it so.
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (onAScreenOfNothing())
            fitContents();
    }
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::LayoutRequest || !onAScreenOfNothing())
            return QMessageBox::event(event);
        const bool handled = QDialog::event(event);
        fitContents();
        return handled;
    }

private:
    bool onAScreenOfNothing() const { return screen()->availableGeometry().isEmpty(); }
    void fitContents()
    {
        if (auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            label->setWordWrap(false);
        setFixedSize(layout()->totalSizeHint());
    }
};

} // namespace

void messageBox(QWidget *owner, const QString &text, tirvalo::MessageStyle style,
                const QString &title)
{
    using tirvalo::MessageStyle;
    loadQtArabicStrings(); // the OK button reads "حسنًا"
    MessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setIcon(QIcon()); // a plain OK, as on Windows
    box.setLayoutDirection(hasStyle(style, MessageStyle::RtlReading) ? Qt::RightToLeft
                                                                     : Qt::LeftToRight);
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const Qt::Alignment side =
            hasStyle(style, MessageStyle::Right) ? Qt::AlignRight : Qt::AlignLeft;
        label->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
        label->setFont(chainedFor(text, label->font()));
    } else {
        // Qt names the text label of its message boxes; should a new Qt
        // not, the text keeps Qt's alignment, and that must not go unseen.
        qWarning("forms: the message box has no label qt_msgbox_label to align");
    }
    box.exec();
}

} // namespace toolkit
