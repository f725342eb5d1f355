// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says and checks before its window opens: the command
// line, the display, Qt's platform plugin and the fonts.
#pragma once

#include "faces.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace startup {

// Answers --help and --version, and refuses every other argument. Returns
// the exit code when the program should end here, nothing when it should run.
std::optional<int> handleCommandLine(int argc, char **argv);

// `text` as it can be shown on a terminal, at most `most` characters of it:
// what is not well-formed UTF-8 as \xNN, control and bidirectional
// characters as \xNN or \uNNNN (nothing can clear the screen, move the
// cursor or reorder the line), a backslash doubled; cut with the length.
std::string printable(std::string_view text, std::size_t most = 80);

// Whether the environment variable `name` is set and not empty.
bool isSet(const char *name);

// Whether there is a display to open the window on; says why not when not.
bool hasDisplay();

// Installed while QApplication starts: Qt ends with an abort when it cannot
// open its window system, and this says what went wrong and exits instead.
void platformMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Whether `value` (of QT_SCALE_FACTOR, or one screen's in
// QT_SCREEN_SCALE_FACTORS) is a scale the window can be shown at: a number
// from MinimumScale to MaximumScale. Qt takes any number, and a negative one
// crashes it, zero or a tiny one leaves it idle with no window.
// Below 1, Qt shrinks the window but lays its controls out at their full
// size, so most of them are cut off or drawn blank.
inline constexpr double MinimumScale = 1;
inline constexpr double MaximumScale = 5; // Windows' largest setting, 500 %
bool isUsableScale(std::string_view value);

// Whether every screen's factor in a QT_SCREEN_SCALE_FACTORS list ("2;1.5"
// or "HDMI-1=2;eDP-1=1.5") is usable.
bool areUsableScreenScales(std::string_view list);

// Before QApplication: a scale variable the program cannot use is dropped,
// with a word on standard error, and the window follows the desktop's own
// scale. An empty one is left alone, as Qt reads it as unset.
void refuseUnusableScales();

// What a Linux desktop offers the window, from its session's environment
// and, on Wayland, from the compositor.
struct Desktop {
    bool x11 = false;     // an X server: DISPLAY, XWayland's on a Wayland desktop
    bool wayland = false; // WAYLAND_DISPLAY
    bool gnome = false;   // XDG_CURRENT_DESKTOP names GNOME (mutter)
    int scale = 0;        // the compositor's largest output scale; 0 if not known
};

// The QT_QPA_PLATFORM for a desktop, empty where Qt's own choice stands.
// X11 or Wayland where there is only one. With both, the one that draws the
// window sharp and keeps the credits and boxes over it:
// - GNOME: XWayland. mutter places only X11 dialogs over their window, and
//   GNOME's settings give X11 programs the scale (Xft.dpi).
// - Any other compositor at scale 2 or more: Wayland. KWin, weston and sway
//   stretch an X11 window, blurred or pixel-doubled; natively it is drawn at
//   the screen's resolution, and KWin and sway place dialogs over it.
// - Scale 1, or unknown: XWayland, sharp there, where every compositor
//   places the dialogs over their window.
// The other is second: Qt opens it when the first does not start.
QByteArray platformFor(const Desktop &desktop);

// The desktop as the session's environment names it; the scale is left
// unknown.
Desktop sessionDesktop();

// The largest scale the Wayland compositor of WAYLAND_DISPLAY gives its
// outputs, 0 when it cannot be asked.
int waylandScale();

// Before QApplication, unless QT_QPA_PLATFORM already says: on Windows, Qt's
// FreeType font engine, which shapes every Arabic letter and mark (the
// default engine drops the hamza of أ at small sizes); elsewhere the
// platform for this desktop (platformFor), asking `compositorScale` for
// the compositor's scale where that decides.
void choosePlatform(const std::function<int()> &compositorScale = waylandScale);

// Whether `path` is a folder of this user's alone (not a link, mode 0700):
// what Qt takes as a runtime folder without making one.
bool isPrivateFolder(const char *path);

// The first of `candidates` that is a private folder; empty if none is.
std::string runtimeFolder(std::initializer_list<const char *> candidates);

// Points XDG_RUNTIME_DIR, before Qt reads it, at the first private folder of
// its own value, /run/user/UID and HOME: Qt makes the folder it names when it
// is missing, or one in /tmp when it is unset or unusable, and Tirvalo
// writes nothing. Left as it is when none is private.
void keepToExistingRuntimeFolder();

// On Windows, holds the named mutex by which the installer and uninstaller
// tell that Tirvalo is running, until the process ends. Elsewhere nothing.
void markRunning();

// Whether `font`, with every font it falls back on, shows Arabic.
bool showsArabic(const QFont &font);

// What to say of the fonts: which face files are missing and the package
// that brings them back, and whether nothing at all shows Arabic; empty
// when all is well.
QString fontMessage(const QList<toolkit::MissingFace> &missing, bool showsArabic);

// Says once, on standard error and in a message box in English, when face
// files are missing (and whether any font shows Arabic then); call after
// toolkit::setUpApplication, which loads the faces. The window opens after
// the box all the same, drawn with what the desktop has.
void warnAboutFonts();

// How the program ends once its event loop has: with `code`, and on Wayland
// without tearing Qt down. Qt's Wayland client (6.4 at least) can deadlock
// there with its own event thread, which leaves the process running and its
// window frozen on screen; nothing is kept, so nothing is lost by leaving
// the teardown out. Returns `code` on every other platform.
int exitAfterLoop(int code);

} // namespace startup
