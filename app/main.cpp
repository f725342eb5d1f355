// Start-up: show the main window and run until it is unloaded.
#include "forms/Form1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

// Qt ends with an abort when it cannot open its window system (no X server
// at DISPLAY, an unknown platform plugin); say what went wrong and exit.
void startupMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) {
        std::fputs("tirvalo: cannot open its window: no usable display was found.\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1) {
        std::fprintf(stderr, "tirvalo: takes no command-line arguments (got \"%s\"%s).\n", argv[1],
                     argc > 2 ? " and more" : "");
        return 2;
    }
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::fputs("tirvalo: no display to open the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set).\n",
                   stderr);
        return 1;
    }

    const QtMessageHandler previous = qInstallMessageHandler(startupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);

    forms::setUpApplication(app);
    forms::Form1 window;
    window.show();
    return QApplication::exec();
}
