// SPDX-License-Identifier: GPL-3.0-or-later
// A fair floor for a window of Arabic text: the main window's size and flags
// and one label of its Arabic instructions, at their place, in the faces the
// program draws them with, loaded from their files as it does, so that it starts fontconfig and
// shapes Arabic as any such window must, and no more.
#include "instructions_alone.h"

#include <array>

int main(int argc, char **argv)
{
    using forms::form1::Label3;
    QApplication app(argc, argv);
    // The faces of the instructions alone (each family's two weights).
    toolkit::loadFaces(toolkit::fontFolder(),
                       std::array{Label3.font->families->faces, &toolkit::LatinFaces});
    return bench::showInstructionsAlone(toolkit::makeFont(*Label3.font));
}
