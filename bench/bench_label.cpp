// SPDX-License-Identifier: GPL-3.0-or-later
// A fair floor for a window of Arabic text: the main window's size and flags
// and one label of its Arabic instructions, at their place, in the faces the
// program draws them with, loaded from their files as it does, so that it starts fontconfig and
// shapes Arabic as any such window must, and no more.
#include "first_frame.h"

#include "form1_layout.h"

#include <QApplication>
#include <QLabel>

#include <array>

int main(int argc, char **argv)
{
    using namespace forms::form1;
    QApplication app(argc, argv);
    // The faces of the instructions alone (each family's two weights).
    toolkit::loadFaces(toolkit::fontFolder(),
                       std::array{Label3.font->families->faces, &toolkit::LatinFaces});
    QWidget window(nullptr, bench::MainWindowFlags);
    window.resize(bench::MainWindowSize);
    window.setLayoutDirection(Qt::RightToLeft);
    QLabel label(toolkit::text(Label3.caption), &window);
    label.setFont(toolkit::makeFont(*Label3.font));
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setGeometry(toolkit::toPixels(Label3.where));
    bench::ExitAfterFirstFrame exit(&window);
    window.show();
    return QApplication::exec();
}
