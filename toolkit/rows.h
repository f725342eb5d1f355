// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a form's layout table, one per control, and the builders that
// turn a row into its control. Both forms are written as such tables.
#pragma once

#include "controls.h"

#include <optional>
#include <string_view>

namespace toolkit {

struct ButtonRow {
    std::string_view caption;
    Twips where;
    Rgb background;
    Direction direction;
    int tabIndex;
};

struct LabelRow {
    std::string_view caption; // empty where the form fills it in
    Twips where;
    int tabIndex;
    std::optional<Rgb> text;       // none: the default text colour
    std::optional<Rgb> background; // none: transparent
    Border border;
    Direction direction;
    const FontDesign *font;
};

struct PictureRow {
    const char *resource;
    Twips where;
    Direction direction;
};

// Every label is centred at the top of its box, as the designer left them.
CommandButton *makeButton(QWidget *parent, const ButtonRow &row);
Label *makeLabel(QWidget *parent, const LabelRow &row);
Picture *makePicture(QWidget *parent, const PictureRow &row);

} // namespace toolkit
