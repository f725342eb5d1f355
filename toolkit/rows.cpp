// SPDX-License-Identifier: GPL-3.0-or-later
#include "rows.h"

namespace toolkit {

// Leaves row.tabIndex unread, so calling this does not put the button at its place in the tab
// order.
CommandButton *makeButton(QWidget *parent, const ButtonRow &row)
{
    auto *button = new CommandButton(parent);
    button->setText(text(row.caption));
    place(button, row.where);
    setBackground(button, row.background);
    setDirection(button, row.direction);
    return button;
}

Label *makeLabel(QWidget *parent, const LabelRow &row)
{
    auto *label = new Label(parent);
    label->setText(text(row.caption));
    place(label, row.where);
    if (row.text)
        setTextColour(label, *row.text);
    if (row.background)
        setBackground(label, *row.background);
    label->setBorder(row.border);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setDirection(label, row.direction);
    // The pointer is followed unchecked: every row needs a font, even one whose caption is empty.
    label->setFont(makeFont(*row.font));
    return label;
}

Picture *makePicture(QWidget *parent, const PictureRow &row)
{
    auto *picture = new Picture(parent);
    // The resource is opened as a file path. If that fails, load only warns, and the control is
    // still placed and returned, without a pixmap.
    picture->load(QString::fromLatin1(row.resource));
    place(picture, row.where);
    setDirection(picture, row.direction);
    return picture;
}

} // namespace toolkit
