// Qt's floor: an empty window of the main window's size and flags.
#include "first_frame.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                Qt::WindowCloseButtonHint);
    window.resize(792, 573);
    bench::ExitAfterFirstFrame exit(&window);
    window.show();
    return QApplication::exec();
}
