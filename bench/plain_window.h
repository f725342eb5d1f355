// SPDX-License-Identifier: GPL-3.0-or-later
// The peer a competent Qt developer would write: Tirvalo's window in plain
// Qt Widgets, without the forms/ toolkit. Group boxes filled in their
// colour, radio buttons in one button group per item, the labels, the score
// boxes under their frames and the Exit button under frame 11, in Fusion
// with the same colours, at the same places, right to left, and in the fonts
// the program resolves, so that it draws the same picture. An answer shows
// its score in its box and clears the verdict; Diagnose checks that every
// item has an answer, then shows the verdict for the total and is disabled
// until an answer changes.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <memory>
#include <vector>

namespace bench {

struct PlainWindow {
    std::unique_ptr<QWidget> window;
    std::vector<QGroupBox *> frames;
    std::vector<QRadioButton *> options; // by the designer's element index
    QPushButton *diagnose;
};

// Call after QApplication: sets the application's style and font too.
PlainWindow makePlainWindow();

} // namespace bench
