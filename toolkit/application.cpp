// SPDX-License-Identifier: GPL-3.0-or-later
// Application-wide set-up of the toolkit: the default locale, the faces
// every text is drawn from, the style, the default dialog font and accessibility.
#include "application.h"

#include "accessibility.h"
#include "appearance.h"
#include "faces.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>
#include <QWindow>

namespace toolkit {

namespace {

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
    loadFaces(fontFolder()); // before any font is made
    // Fusion draws buttons, frames and options in the palette's colours on
    // every platform, where native styles may ignore them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(makeFont(DialogFont));

    installAccessibility();
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, keepKeyboardWithModal);
}

} // namespace toolkit
