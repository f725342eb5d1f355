// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: show the main window and run until it is unloaded.
#include "startup.h"

#include "Form1.h"

#include <QApplication>

// The command line comes before the display check, so --help works without a display. Environment
// changes must precede QApplication, which reads them. The message handler covers only that
// construction, and fonts are checked after toolkit setup, before the window.
int main(int argc, char **argv)
{
    if (const std::optional<int> exitCode = startup::handleCommandLine(argc, argv))
        return *exitCode;
    if (!startup::hasDisplay())
        return 1;

    startup::keepToExistingRuntimeFolder();
    startup::markRunning();
    startup::refuseUnusableScales();
    startup::choosePlatform();
    const QtMessageHandler previous = qInstallMessageHandler(startup::platformMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);

    toolkit::setUpApplication(forms::TextLanguage);
    startup::warnAboutFonts();
    forms::Form1 window;
    window.show();
    return startup::exitAfterLoop(QApplication::exec());
}
