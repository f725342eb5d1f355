// SPDX-License-Identifier: GPL-3.0-or-later
// The main window exactly as the program starts it, ending at its first frame.
#include "first_frame.h"

#include "Form1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    toolkit::setUpApplication(forms::TextLanguage);
    forms::Form1 window;
    bench::ExitAfterFirstFrame exit(&window);
    window.show();
    return QApplication::exec();
}
