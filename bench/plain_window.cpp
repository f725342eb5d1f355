// SPDX-License-Identifier: GPL-3.0-or-later
#include "plain_window.h"

#include "first_frame.h"
#include "form1_layout.h"

#include "questionnaire.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QMessageBox>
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
    // Qt tries the families in list order, so the Latin name goes last: it serves just the
    // characters the earlier families lack. The test keeps it from being listed twice when the
    // design already resolves to it.
    if (!font.families().contains(latin))
        font.setFamilies(font.families() << latin);
    return font;
}

// Sets both roles because widget kinds read different ones: a label or group box is filled from
// Window, a push button draws its face from Button. With `fill` false, Qt does not first flood the
// widget's whole rectangle with the Window colour.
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
    // The ink is optional; without one the label keeps the palette it inherits.
    if (row.text)
        writeIn(l, *row.text);
    if (row.border == Border::FlatSingle)
        l->setFrameShape(QFrame::Box);
    return l;
}

} // namespace

namespace bench {

// Style and default font are set before the first widget exists, so each is built with them. Every
// control is a descendant of the window, which deletes it; the raw pointers returned are valid
// only while `window` lives.
PlainWindow makePlainWindow()
{
    using namespace forms::form1;
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    toolkit::loadFaces(toolkit::fontFolder()); // the faces the program draws with
    QApplication::setFont(plainFont(DialogFont));
    // The options are sized in advance because they are filled by element index, not in creation
    // order.
    PlainWindow plain{std::make_unique<QWidget>(nullptr, MainWindowFlags),
                      {},
                      std::vector<QRadioButton *>(tirvalo::OptionCount),
                      nullptr};
    QWidget *window = plain.window.get();
    window->setWindowTitle(u"Tirvalo"_s);
    window->resize(MainWindowSize);
    // Children inherit this direction unless they set their own. It does not mirror positions
    // given through setGeometry.
    window->setLayoutDirection(Qt::RightToLeft);

    button(window, Command2);
    plain.diagnose = button(window, Command1);
    button(window, Command3); // under frame 11, created before it
    label(window, Label3);
    label(window, Label4);
    QLabel *verdict = label(window, Label2);
    std::vector<QLabel *> scores;
    // All score boxes are made before any frame, since later siblings stack above earlier ones.
    for (int item = 0; item < tirvalo::ItemCount; ++item) {
        auto *score = new QLabel(window);
        score->setGeometry(toPixels(scoreBox(item)));
        score->setFrameShape(QFrame::Panel);
        score->setFrameShadow(QFrame::Sunken);
        paintIn(score, ScoreBoxBackground);
        scores.push_back(score);
    }
    std::vector<QButtonGroup *> groups;
    for (int item = 0; item < tirvalo::ItemCount; ++item) {
        auto *frame = new QGroupBox(text(tirvalo::ItemCaptions[std::size_t(item)]), window);
        // The qualified name is needed: the local `frame` hides the function.
        frame->setGeometry(toPixels(forms::form1::frame(item)));
        paintIn(frame, FrameBackground);
        plain.frames.push_back(frame);
        auto *group = new QButtonGroup(frame);
        const ItemOptions &elements = Options[std::size_t(item)];
        for (int j : {elements.never, elements.sometimes, elements.always}) {
            auto *radio = new QRadioButton(text(answerOf(j).caption), frame);
            radio->setGeometry(toPixels(option(j)));
            radio->setLayoutDirection(Qt::LeftToRight);
            paintIn(radio, OptionBackground);
            // The id is the answer's score, so Diagnose can add up checked ids. Scores must not be
            // negative, as -1 means that no button is checked.
            group->addButton(radio, int(tirvalo::scoreValue(answerOf(j).scoreText)));
            plain.options[std::size_t(j)] = radio;
        }
        QObject::connect(group, &QButtonGroup::idClicked, window,
                         [score = scores.back(), verdict, diagnose = plain.diagnose](int id) {
                             score->setText(QString::number(id));
                             // Clicking the answer already chosen also gets here; checking a
                             // button from code does not.
                             diagnose->setEnabled(true);
                             verdict->clear();
                         });
        groups.push_back(group);
    }
    // Captures are copies, as the locals end with this function. `diagnose` is captured by itself
    // because `plain` holds a unique_ptr and cannot be copied.
    QObject::connect(plain.diagnose, &QPushButton::clicked, window, [=, diagnose = plain.diagnose] {
        int total = 0;
        for (int item = 0; item < tirvalo::ItemCount; ++item) {
            const int id = groups[std::size_t(item)]->checkedId();
            // The first unanswered item ends the check: with items 0 to 4 answered and 5 not, the
            // warning is for 5, the partial total is dropped and Diagnose stays enabled.
            if (id < 0) {
                QMessageBox::warning(window, text(tirvalo::IncompleteTitle),
                                     QString::fromStdString(tirvalo::incompleteMessage(item)));
                return;
            }
            total += id;
        }
        verdict->setText(text(tirvalo::verdictFor(tirvalo::Int16(total))));
        diagnose->setEnabled(false);
    });
    return plain;
}

} // namespace bench
