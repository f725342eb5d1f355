// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form2.h"

#include "credits.h"
#include "form2_layout.h"

#include <QScreen>

namespace forms {

using namespace toolkit;

Form2::Form2(QWidget *owner) : Form(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    using namespace form2;
    setWindowTitle(text(Caption));
    setFixedSize(toPixels(ClientWidth), toPixels(ClientHeight));
    setBackground(this, Background);
    setDirection(this, Direction::LeftToRight);
    setShownInTaskbar(false);
    setKind(Kind::Dialog); // its credits are read as it opens

    Label2 = makeLabel(this, form2::Label2);
    Label2->setText(QString::fromStdString(credits::ideaCredit()));
    Image1 = makePicture(this, form2::Image1);
    Label1 = makeLabel(this, form2::Label1);
    Label1->setText(QString::fromStdString(credits::authorCredit()));
    Command1 = makeButton(this, form2::Command1);

    // Its caption is never shown; a listener hears the name of the button
    // that opened it.
    setAccessibleName(text(AccessibleName));
    Image1->setAccessibleName(QStringLiteral("Tirvalo"));

    stack({Label2, Label1, Image1}, {Command1});     // Image1 is windowless, as labels are
    setTabOrder({Label2, Image1, Label1, Command1}); // by tab index; Image1 has none
    setCancelButton(Command1);

    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

void Form2::showEvent(QShowEvent *event)
{
    // Centred on the screen the main window is on.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    QRect area = frameGeometry();
    area.moveCenter(screen->geometry().center());
    move(area.topLeft());
    Form::showEvent(event);
}

} // namespace forms
