// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's floor: an empty window of the main window's size and flags.
#include "first_frame.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, bench::MainWindowFlags);
    window.resize(bench::MainWindowSize);
    bench::ExitAfterFirstFrame exit(&window);
    window.show();
    return QApplication::exec();
}
