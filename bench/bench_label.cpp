// SPDX-License-Identifier: GPL-3.0-or-later
// A fair floor for a window of Arabic text: the main window's size and flags
// and one label of its Arabic instructions in the same font chain, so that
// it starts fontconfig and shapes Arabic as any such window must.
#include "first_frame.h"

#include "form1_layout.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, bench::MainWindowFlags);
    window.resize(bench::MainWindowSize);
    window.setLayoutDirection(Qt::RightToLeft);
    QLabel label(forms::text(forms::form1::Label3.caption), &window);
    QFont font;
    font.setFamilies({u"Simplified Arabic"_qs, u"KacstNaskh"_qs, u"DejaVu Sans"_qs});
    font.setPointSizeF(12);
    font.setBold(true);
    label.setFont(font);
    label.setWordWrap(true);
    label.setGeometry(8, 96, 161, 137);
    bench::ExitAfterFirstFrame exit(&window);
    window.show();
    return QApplication::exec();
}
