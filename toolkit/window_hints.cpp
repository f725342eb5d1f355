// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_hints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>

#ifdef TIRVALO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace toolkit {

#ifdef TIRVALO_HAVE_XCB

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

void skipTaskbarAndPager(QWidget *window)
{
    // Only on X itself: the offscreen platform offers the interface too, with
    // no connection behind it.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const xcb_atom_t states[] = {atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // Qt adds its own states (modal, say) to these when it maps the window.
    // The QWindow's id: QWidget::winId() would make the controls of the
    // window's parent native windows too.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND,
                        xcb_window_t(window->windowHandle()->winId()),
                        atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(connection);
}

#else

void skipTaskbarAndPager(QWidget *) {}

#endif

} // namespace toolkit
