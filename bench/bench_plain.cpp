// SPDX-License-Identifier: GPL-3.0-or-later
// The peer a competent Qt developer would write: Tirvalo's window in plain
// Qt Widgets, without the forms/ toolkit. Group boxes filled in their
// colour, radio buttons in one button group per item, the labels, the score
// boxes under their frames and the Exit button under frame 11, in Fusion
// with the same colours, at the same places, right to left, and in the fonts
// the program resolves, so that it draws the same picture.
#include "first_frame.h"

#include "form1_layout.h"

#include "questionnaire.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace {

using namespace toolkit;

// The program's faces, named as a plain Qt program names a fallback: the
// Latin face chained after the Arabic one, for what that lacks.
QFont plainFont(const FontDesign &design)
{
    QFont font = makeFont(design);
    const QString latin = QString::fromUtf8(LatinFaces.name);
    if (!font.families().contains(latin))
        font.setFamilies(font.families() << latin);
    return font;
}

void paintIn(QWidget *widget, Rgb face, bool fill = true)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour(face));
    palette.setColor(QPalette::Button, colour(face));
    widget->setPalette(palette);
    widget->setAutoFillBackground(fill);
}

void writeIn(QWidget *widget, Rgb ink)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour(ink));
    widget->setPalette(palette);
}

QPushButton *button(QWidget *window, const ButtonRow &row)
{
    auto *b = new QPushButton(text(row.caption), window);
    b->setGeometry(toPixels(row.where));
    paintIn(b, row.background, false);
    return b;
}

QLabel *label(QWidget *window, const LabelRow &row)
{
    auto *l = new QLabel(text(row.caption), window);
    l->setGeometry(toPixels(row.where));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFont(plainFont(*row.font));
    if (row.text)
        writeIn(l, *row.text);
    if (row.border == Border::FlatSingle)
        l->setFrameShape(QFrame::Box);
    return l;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace forms::form1;
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    toolkit::loadFaces(toolkit::fontFolder()); // the faces the program draws with
    QApplication::setFont(plainFont(DialogFont));
    QWidget window(nullptr, bench::MainWindowFlags);
    window.setWindowTitle(u"Tirvalo"_s);
    window.resize(bench::MainWindowSize);
    window.setLayoutDirection(Qt::RightToLeft);

    button(&window, Command2);
    button(&window, Command1);
    button(&window, Command3); // under frame 11, created before it
    label(&window, Label3);
    label(&window, Label4);
    label(&window, Label2);
    for (int item = 0; item < tirvalo::ItemCount; ++item) {
        auto *score = new QLabel(&window);
        score->setGeometry(toPixels(scoreBox(item)));
        score->setFrameShape(QFrame::Panel);
        score->setFrameShadow(QFrame::Sunken);
        paintIn(score, ScoreBoxBackground);
    }
    for (int item = 0; item < tirvalo::ItemCount; ++item) {
        auto *frame = new QGroupBox(text(tirvalo::ItemCaptions[std::size_t(item)]), &window);
        frame->setGeometry(toPixels(forms::form1::frame(item)));
        paintIn(frame, FrameBackground);
        auto *group = new QButtonGroup(frame);
        const ItemOptions &elements = Options[std::size_t(item)];
        for (int j : {elements.never, elements.sometimes, elements.always}) {
            auto *radio = new QRadioButton(text(answerOf(j).caption), frame);
            radio->setGeometry(toPixels(option(j)));
            radio->setLayoutDirection(Qt::LeftToRight);
            paintIn(radio, OptionBackground);
            group->addButton(radio);
        }
    }
    bench::ExitAfterFirstFrame exit(&window);
    window.show();
    return QApplication::exec();
}
