// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for any window of this Arabic text: the main window's size and
// flags and one label of its instructions at their place, in one face of
// one family loaded from its file, with no stand-in chain, no second face
// and no renaming, as the least a Qt program can do to show it.
#include "instructions_alone.h"

#include <QFontDatabase>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int face = QFontDatabase::addApplicationFont(
        toolkit::fontFolder() + QStringLiteral("noto/NotoSansArabic-Bold.ttf"));
    QFont font(QFontDatabase::applicationFontFamilies(face).value(0));
    font.setPointSizeF(forms::form1::Label3.font->pointSize);
    font.setBold(true);
    return bench::showInstructionsAlone(font);
}
