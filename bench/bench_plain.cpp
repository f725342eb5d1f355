// SPDX-License-Identifier: GPL-3.0-or-later
// The plain Qt Widgets peer (plain_window.h), ending at its first frame.
#include "first_frame.h"
#include "plain_window.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::PlainWindow plain = bench::makePlainWindow();
    bench::ExitAfterFirstFrame exit(plain.window.get());
    plain.window->show();
    return QApplication::exec();
}
