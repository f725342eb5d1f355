// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include "Form2.h"
#include "credits.h"
#include "form1_layout.h"

#include <QIcon>
#include <QImageReader>
#include <QTimer>

#include <map>

namespace forms {

using namespace toolkit;

QString Form1::caption()
{
    using namespace form1;
    return QString(CaptionLeadingSpaces, u' ') + text(Title) + QString(CaptionMiddleSpaces, u' ') +
           QString::fromStdString(credits::captionCredit());
}

Form1::Form1(QWidget *parent)
    : Form(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint)
{
    using namespace form1;
    setWindowTitle(caption());
    // Screen readers hear the title alone as the name, without the runs of
    // spaces the caption pads with.
    setAccessibleName(text(Title));
    // PNGs, read as PNG alone: Qt reads them without an image plugin, but
    // loads every plugin to ask it when it has to find out what a file is.
    QIcon icon;
    for (const char *file : {":/tirvalo-32.png", ":/tirvalo-16.png"}) {
        QImageReader reader(QString::fromLatin1(file), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    setWindowIcon(icon);
    setDirection(this, Direction::RightToLeft);
    resize(toPixels(ClientWidth), toPixels(ClientHeight));

    Command2 = makeButton(this, form1::Command2);
    Command1 = makeButton(this, form1::Command1);
    Command3 = makeButton(this, form1::Command3);
    Label3 = makeLabel(this, form1::Label3);
    Label4 = makeLabel(this, form1::Label4);
    Label2 = makeLabel(this, form1::Label2);
    Label2->presentAsResult(); // the verdict
    // A screen reader hears the instructions and the note when it first
    // presents the window; coming back to it later, its name and the focus
    // alone.
    const QString note = spokenForm(Label4->text());
    describeOpening(this, spokenForm(Label3->text()) + QStringLiteral(". ") + note);
    // On request: the instructions as the window's status bar, with the note
    // and the credit of its caption after them.
    Label3->presentAsStatusBar(note + QStringLiteral(". ") +
                               spokenForm(QString::fromStdString(credits::captionCredit())));

    for (int item = 0; item < tirvalo::ItemCount; ++item) {
        auto *frame = new Frame(this);
        frame->setTitle(text(tirvalo::ItemCaptions[std::size_t(item)]));
        place(frame, form1::frame(item));
        setBackground(frame, FrameBackground);
        setDirection(frame, Direction::RightToLeft);
        Frame1.add(frame);

        auto *score = new Label(this);
        place(score, scoreBox(item));
        setBackground(score, ScoreBoxBackground);
        score->setBorder(Border::Sunken3D);
        score->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setDirection(score, Direction::LeftToRight);
        hideFromAssistiveTechnology(score); // covered by its frame
        Label1.add(score);
    }
    // Created left to right within each frame, the order a screen reader
    // lists them in; the array keeps the designer's element order.
    std::vector<Option *> options(tirvalo::OptionCount);
    for (int item = 0; item < tirvalo::ItemCount; ++item) {
        const ItemOptions &elements = Options[std::size_t(item)];
        for (int j : {elements.never, elements.sometimes, elements.always}) {
            auto *option = new Option(Frame1(item));
            option->setText(text(answerOf(j).caption));
            place(option, form1::option(j));
            setBackground(option, OptionBackground);
            setDirection(option, Direction::LeftToRight);
            options[std::size_t(j)] = option;
        }
    }
    for (Option *option : options)
        Option0.add(option);

    std::vector<QWidget *> labels{Label2, Label3, Label4};
    labels.insert(labels.end(), Label1.begin(), Label1.end());
    std::vector<QWidget *> windows{Command2, Command1};
    for (int item = tirvalo::ItemCount - 1; item >= 0; --item)
        windows.push_back(Frame1(item));
    windows.push_back(Command3);
    stack(labels, windows);

    std::multimap<int, QWidget *> byTabIndex{
        {form1::Command1.tabIndex, Command1}, {form1::Label2.tabIndex, Label2},
        {form1::Label3.tabIndex, Label3},     {form1::Command2.tabIndex, Command2},
        {form1::Command3.tabIndex, Command3}, {form1::Label4.tabIndex, Label4}};
    for (int item = 0; item < tirvalo::ItemCount; ++item) {
        byTabIndex.emplace(frameTabIndex(item), Frame1(item));
        byTabIndex.emplace(scoreBoxTabIndex(item), Label1(item));
    }
    for (int j = 0; j < tirvalo::OptionCount; ++j)
        byTabIndex.emplace(optionTabIndex(j), Option0(j));
    std::vector<QWidget *> order;
    for (const auto &[index, control] : byTabIndex)
        order.push_back(control);
    setTabOrder(order);
    setCancelButton(Command3);

    // Event wiring.
    Frame1.on(&Frame::MouseMove, this,
              [this](tirvalo::Int16 i) { questionnaire_.Frame1_MouseMove(i); });
    Option0.on(&Option::Click, this, [this](tirvalo::Int16 j) { questionnaire_.Option0_Click(j); });
    connect(Command1, &QPushButton::clicked, this, [this] { questionnaire_.Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void Form1::Command2_Click()
{
    Form2 credits(this);
    credits.showModal();
}

void Form1::Unload()
{
    using namespace form1;
    messageBox(this, text(FarewellText), FarewellStyle, text(FarewellTitle));
}

// An index out of range cannot reach these; the arrays report it, and the
// operations then read nothing and write nothing.

tirvalo::Int16 Form1::frameIndex(tirvalo::Int16 i) const
{
    return tirvalo::Int16(Frame1.indexOf(Frame1(i)));
}

std::string Form1::optionCaption(tirvalo::Int16 j) const
{
    const Option *option = Option0(j);
    return option ? option->text().toStdString() : std::string();
}

std::string Form1::scoreCaption(tirvalo::Int16 i) const
{
    const Label *score = Label1(i);
    return score ? score->text().toStdString() : std::string();
}

void Form1::setScoreCaption(tirvalo::Int16 i, std::string_view caption)
{
    if (Label *score = Label1(i))
        score->setText(text(caption));
}

void Form1::setResultCaption(std::string_view caption)
{
    const bool focused = Label2->hasFocus();
    Label2->setCaption(text(caption));
    // Emptied under the focus: an assistive action chose an answer without
    // moving there. Once it is done, the focus goes back to Diagnose rather
    // than stay on a text that is no longer shown.
    if (focused && caption.empty())
        QTimer::singleShot(0, this, [this] {
            if (Label2->hasFocus())
                focusNextPrevChild(false);
        });
}

void Form1::setDiagnoseEnabled(bool enabled)
{
    Command1->setEnabled(enabled);
}

void Form1::focusItem(tirvalo::Int16 i)
{
    if (QWidget *frame = Frame1(i))
        focusTabStopIn(frame);
}

void Form1::showMessage(std::string_view message, tirvalo::MessageStyle style,
                        std::string_view title)
{
    messageBox(this, text(message), style, text(title));
}

} // namespace forms
