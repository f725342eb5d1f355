// SPDX-License-Identifier: GPL-3.0-or-later
// The credits window: borderless, centred, opened modally by Source.
#pragma once

#include "toolkit.h"

namespace forms {

using toolkit::CommandButton;
using toolkit::Form;
using toolkit::Label;
using toolkit::Picture;

class Form2 : public Form {
    Q_OBJECT
public:
    explicit Form2(QWidget *owner);

    Label *Label2;
    Picture *Image1;
    Label *Label1;
    CommandButton *Command1;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace forms
