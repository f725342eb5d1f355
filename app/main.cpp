// Start-up: show the main window and run until it is unloaded.
#include "forms/Form1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Qt aborts when it cannot reach a display; say so plainly instead.
bool displayAvailable(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    }
    const auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    if (!displayAvailable(argc, argv)) {
        std::fputs("tirvalo: no display to open the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set).\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    // Qt has taken its own options; anything left is not for us.
    if (QApplication::arguments().size() > 1) {
        std::fprintf(stderr, "tirvalo: takes no command-line arguments; got \"%s\".\n",
                     qPrintable(QApplication::arguments().mid(1).join(u' ')));
        return 2;
    }

    forms::setUpApplication(app);
    forms::Form1 window;
    window.show();
    return QApplication::exec();
}
