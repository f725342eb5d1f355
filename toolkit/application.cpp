// SPDX-License-Identifier: GPL-3.0-or-later
// Application-wide set-up of the toolkit: the default locale, fonts beside
// the program, the style, the default dialog font and accessibility.
#include "application.h"

#include "accessibility.h"
#include "appearance.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStyleFactory>
#include <QWidget>
#include <QWindow>

namespace toolkit {

namespace {

// The free fonts the layout was measured with, where they lie beside the
// program (the Windows installer puts them in fonts/), loaded for this run
// so that no text is cut where the designed fonts are missing.
void loadFontsBesideProgram()
{
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList files =
        fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
            qWarning("tirvalo: cannot load the font %s",
                     qPrintable(QDir::toNativeSeparators(fonts.filePath(file))));
    }
}

// Compositors on Wayland give the keyboard to whichever window is clicked,
// modality or not: after a click on the main window, Esc and Back would no
// longer reach the credits open over it. Hand the keyboard straight back.
void keepKeyboardWithModal(QWindow *focused)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !focused || focused == modal->windowHandle() ||
        focused->transientParent() == modal->windowHandle())
        return;
    modal->activateWindow();
}

} // namespace

void setUpApplication(QLocale::Language language)
{
    QLocale::setDefault(QLocale(language));
    loadFontsBesideProgram(); // before any font is made
    // Fusion draws buttons, frames and options in the palette's colours on
    // every platform, where native styles may ignore them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(makeFont(DialogFont));

    installAccessibility();
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, keepKeyboardWithModal);
}

} // namespace toolkit
