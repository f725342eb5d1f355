// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for any window of this Arabic text: the main window's size and
// flags and one label of its instructions at their place, in one face of
// one family loaded from its file, with no stand-in chain, no second face
// and no renaming, as the least a Qt program can do to show it.
#include "first_frame.h"

#include "form1_layout.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>

int main(int argc, char **argv)
{
    using namespace forms::form1;
    QApplication app(argc, argv);
    const int face = QFontDatabase::addApplicationFont(
        toolkit::fontFolder() + QStringLiteral("noto/NotoSansArabic-Bold.ttf"));
    QFont font(QFontDatabase::applicationFontFamilies(face).value(0));
    font.setPointSizeF(Label3.font->pointSize);
    font.setBold(true);
    QWidget window(nullptr, bench::MainWindowFlags);
    window.resize(bench::MainWindowSize);
    window.setLayoutDirection(Qt::RightToLeft);
    QLabel label(toolkit::text(Label3.caption), &window);
    label.setFont(font);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setGeometry(toolkit::toPixels(Label3.where));
    bench::ExitAfterFirstFrame exit(&window);
    window.show();
    return QApplication::exec();
}
