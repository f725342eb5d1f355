#include "Form2.h"

#include "credits.h"
#include "form2_layout.h"

#include <QScreen>

namespace forms {

Form2::Form2(QWidget *owner) : Form(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    using namespace form2;
    setWindowTitle(text(Caption));
    setFixedSize(toPixels(ClientWidth), toPixels(ClientHeight));
    setBackground(this, Background);
    setDirection(this, Direction::LeftToRight);
    setShownInTaskbar(false);

    Label2 = new Label(this);
    Label2->setText(QString::fromStdString(credits::ideaCredit()));
    place(Label2, form2::Label2);
    setTextColour(Label2, Label2Text);
    Label2->setBorder(Border::Sunken3D);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setFont(makeFont(SimplifiedArabic1425Bold));
    setDirection(Label2, Direction::LeftToRight);

    Image1 = new Picture(this);
    Image1->load(QString::fromLatin1(Banner));
    place(Image1, form2::Image1);
    setDirection(Image1, Direction::LeftToRight);

    Label1 = new Label(this);
    Label1->setText(QString::fromStdString(credits::authorCredit()));
    place(Label1, form2::Label1);
    setBackground(Label1, Label1Background);
    setTextColour(Label1, Label1Text);
    Label1->setBorder(Border::Sunken3D);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setDirection(Label1, Direction::RightToLeft);

    Command1 = new CommandButton(this);
    Command1->setText(text(Command1Caption));
    place(Command1, form2::Command1);
    setBackground(Command1, Command1Background);
    setDirection(Command1, Direction::LeftToRight);

    // Its caption is never shown; a listener hears the name of the button
    // that opened it.
    setAccessibleName(text(AccessibleName));
    Image1->setAccessibleName(QStringLiteral("Tirvalo"));

    stack({Label2, Label1, Image1}, {Command1}); // Image1 is windowless, as labels are
    setTabOrder({Label2, Image1, Label1, Command1});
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
