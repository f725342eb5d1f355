// SPDX-License-Identifier: GPL-3.0-or-later
// The peer a Qt developer would write: Tirvalo's window with plain Qt
// Widgets and no forms/ layer: group boxes, radio buttons, labels and push
// buttons at the same places, with the same texts and fonts, right to left.
#include "first_frame.h"

#include "form1_layout.h"

#include "questionnaire.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

QRect pixels(const forms::Twips &t)
{
    return {t.left / 15, t.top / 15, t.width / 15, t.height / 15};
}

QFont font(const char *family, double points, bool bold)
{
    QFont f;
    f.setFamilies({QString::fromUtf8(family), u"KacstNaskh"_qs, u"DejaVu Sans Condensed"_qs,
                   u"DejaVu Sans"_qs});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace forms::form1;
    QApplication app(argc, argv);
    app.setFont(font("MS Sans Serif", 8, false));
    QWidget window(nullptr, bench::MainWindowFlags);
    window.setWindowTitle(u"Tirvalo"_qs);
    window.resize(bench::MainWindowSize);
    window.setLayoutDirection(Qt::RightToLeft);

    for (const auto *row : {&Command2, &Command1, &Command3}) {
        auto *button = new QPushButton(forms::text(row->caption), &window);
        button->setGeometry(pixels(row->where));
    }
    for (const auto *row : {&Label3, &Label4, &Label2}) {
        auto *label = new QLabel(forms::text(row->caption), &window);
        label->setGeometry(pixels(row->where));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    window.findChildren<QLabel *>()[0]->setFont(font("Simplified Arabic", 12, true));
    window.findChildren<QLabel *>()[2]->setFont(font("MS Sans Serif", 9.75, true));
    for (int item = 0; item < tirvalo::ItemCount; ++item) {
        auto *frame = new QGroupBox(forms::text(tirvalo::ItemCaptions[std::size_t(item)]), &window);
        frame->setGeometry(pixels(forms::form1::frame(item)));
        for (int k = 0; k < tirvalo::OptionsPerItem; ++k) {
            const int j = item * tirvalo::OptionsPerItem + k;
            auto *radio = new QRadioButton(forms::text(answerOf(j).caption), frame);
            radio->setGeometry(pixels(option(j)));
            radio->setLayoutDirection(Qt::LeftToRight);
        }
    }
    bench::ExitAfterFirstFrame exit(&window);
    window.show();
    return QApplication::exec();
}
