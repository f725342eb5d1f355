// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace startup {

namespace {

// The platform plugin Qt reported missing, if any, and its words: Qt says
// so before its fatal "no platform plugin could be initialized".
QString missingPlugin;
// Set together with missingPlugin; a later report overwrites both, so a fatal message is explained
// by the last plugin found missing.
QString missingPluginMessage;

} // namespace

void platformMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static const QRegularExpression notFound(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]+)\""));
    // Held back: a missing plugin early in the list is no news while a later
    // one opens the window (Wayland first, without qt6-wayland installed).
    if (const auto match = notFound.match(message); match.hasMatch() && type != QtFatalMsg) {
        missingPlugin = match.captured(1);
        missingPluginMessage = message;
        return;
    }
    // The fatal text follows the held-back report, so the reader sees the cause before the
    // consequence.
    if (type == QtFatalMsg && !missingPluginMessage.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(missingPluginMessage));
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type != QtFatalMsg)
        return;
    if (!missingPlugin.isEmpty())
        std::fprintf(stderr,
                     "tirvalo: cannot open its window: Qt's platform plugin \"%s\" is not "
                     "installed%s.\n",
                     qPrintable(missingPlugin),
                     missingPlugin == QLatin1String("wayland") ? " (Debian package qt6-wayland)"
                                                               : "");
    else
        std::fputs("tirvalo: cannot open its window: no usable display was found.\n", stderr);
    std::fflush(stderr);
    // Returning from a fatal message would let Qt abort. _Exit also skips destructors and need not
    // flush streams, hence the flush before it.
    std::_Exit(1);
}

bool isUsableScale(std::string_view value)
{
    // What Qt reads as a number: spaces around it, a sign.
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    if (value.starts_with('+'))
        value.remove_prefix(1);
    // from_chars ignores the locale but takes neither leading spaces nor a plus sign, so both are
    // stripped above: " +1.5 " arrives here as "1.5".
    double scale = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), scale);
    // The end check refuses trailing text: "1.5x" parses as 1.5 but stops at the x. from_chars
    // also reads "inf" and "nan", which isfinite turns away.
    return error == std::errc() && end == value.data() + value.size() && std::isfinite(scale) &&
           scale >= MinimumScale && scale <= MaximumScale;
}

bool areUsableScreenScales(std::string_view list)
{
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        std::string_view entry = list.substr(0, semicolon);
        list =
            semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
        if (entry.empty())
            continue; // "2;" ends in an empty entry
        // Cuts at the last equals sign, so a screen name may contain one. In "HDMI-1=2;eDP-1=0.5"
        // the entries become "2", which passes, and "0.5", which fails the whole list.
        if (const std::size_t equals = entry.rfind('='); equals != std::string_view::npos)
            entry.remove_prefix(equals + 1);
        if (!isUsableScale(entry))
            return false;
    }
    return true;
}

void refuseUnusableScales()
{
    const struct {
        const char *name;
        bool (*usable)(std::string_view);
    } variables[] = {{"QT_SCALE_FACTOR", isUsableScale},
                     {"QT_SCREEN_SCALE_FACTORS", areUsableScreenScales}};
    for (const auto &variable : variables) {
        const char *value = std::getenv(variable.name);
        if (!value || !*value || variable.usable(value))
            continue;
        std::fprintf(stderr,
                     "tirvalo: ignoring %s=\"%s\": a scale factor must be a number from %g to "
                     "%g. The window follows the desktop's own scale.\n",
                     variable.name, printable(value).c_str(), MinimumScale, MaximumScale);
        // Comes after the message because `value` points into the environment and may not outlive
        // the removal.
        qunsetenv(variable.name);
    }
}

QByteArray platformFor(const Desktop &desktop)
{
    // An unknown scale is 0 and so falls in with scale 1: xcb first. Without GNOME, scale 2 gives
    // "wayland;xcb"; with GNOME the scale has no effect.
    if (desktop.x11 && desktop.wayland)
        return !desktop.gnome && desktop.scale >= 2 ? "wayland;xcb" : "xcb;wayland";
    if (desktop.x11)
        return "xcb";
    if (desktop.wayland)
        return "wayland";
    // Neither display is named; choosePlatform then leaves QT_QPA_PLATFORM as it was.
    return {};
}

Desktop sessionDesktop()
{
    Desktop desktop;
    desktop.x11 = isSet("DISPLAY");
    desktop.wayland = isSet("WAYLAND_DISPLAY");
    // A list, "ubuntu:GNOME" on Ubuntu's.
    desktop.gnome = qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                        .split(u':')
                        .contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
    return desktop;
}

void choosePlatform(const std::function<int()> &compositorScale)
{
    // An empty variable counts as unset here, so it may be overwritten below.
    if (isSet("QT_QPA_PLATFORM"))
        return; // the person's own choice
#ifdef Q_OS_WIN
    Q_UNUSED(compositorScale);
    qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#else
    // The test below must match the case in which platformFor reads the scale. If platformFor came
    // to use it elsewhere, it would see 0 there, since the compositor would not have been asked.
    Desktop desktop = sessionDesktop();
    // Asked only where it decides: it is a connection to the compositor.
    if (desktop.x11 && desktop.wayland && !desktop.gnome)
        desktop.scale = compositorScale();
    const QByteArray platform = platformFor(desktop);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
#endif
}

int exitAfterLoop(int code)
{
    // Needs the QApplication still alive, as it is in main, where the window and application are
    // destroyed only after this returns.
    if (QGuiApplication::platformName() != u"wayland")
        return code;
#ifdef __SANITIZE_ADDRESS__
    __lsan_do_leak_check(); // what the sanitizer checks at exit, which is skipped
#endif
    // _Exit need not write out buffered output, so every open output stream is flushed first.
    std::fflush(nullptr);
    std::_Exit(code);
}

void markRunning()
{
#ifdef Q_OS_WIN
    // The same name as RUNNING_MUTEX in packaging/windows/tirvalo.nsi. The
    // handle is never closed: Windows releases it as the process ends.
    CreateMutexW(nullptr, FALSE, L"Tirvalo.Running");
#endif
}

bool isPrivateFolder(const char *path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    struct stat status;
    // lstat looks at a link itself, so a link to a private folder fails S_ISDIR. The mask includes
    // the setuid, setgid and sticky bits: 01700 is refused just as 0755 is. A null path gives
    // false, so getenv results can be passed in unchecked.
    return path && *path && lstat(path, &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & 07777) == 0700;
#endif
}

std::string runtimeFolder(std::initializer_list<const char *> candidates)
{
    // The order of the candidates is the order of preference.
    for (const char *candidate : candidates)
        if (isPrivateFolder(candidate))
            return candidate;
    return {};
}

void keepToExistingRuntimeFolder()
{
#ifndef Q_OS_WIN
    // main runs this before choosePlatform, because waylandScale looks for a relative
    // WAYLAND_DISPLAY in the folder this variable names.
    const char *given = std::getenv("XDG_RUNTIME_DIR");
    const std::string session = "/run/user/" + std::to_string(geteuid());
    const std::string folder = runtimeFolder({given, session.c_str(), std::getenv("HOME")});
    // The null test must come first, as a string cannot be compared with a null pointer. With the
    // variable unset and UID 1000, a private /run/user/1000 is chosen and set; a private folder
    // already named is kept.
    if (!folder.empty() && (!given || folder != given))
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder));
#endif
}

} // namespace startup
