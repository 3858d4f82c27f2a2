/*
 * Asks the X11 window manager to leave a dialog out of the task bar and the pager by adding two
 * atoms to a property of its native window. Without an X11 connection, or in a build without xcb,
 * the call changes nothing.
 */
#include "TaskBarHints.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef PORUKANO_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace porukano {

namespace {

#ifdef PORUKANO_HAVE_XCB
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // With 0 for only_if_exists the server creates a missing atom, so XCB_ATOM_NONE here means the
    // request failed.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
#endif

} // namespace

void keepOffTaskBar(QWidget &dialog)
{
#ifdef PORUKANO_HAVE_XCB
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t states[] = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || states[0] == XCB_ATOM_NONE || states[1] == XCB_ATOM_NONE)
        return;
    // The native window, made now, before it is mapped.
    const auto window = xcb_window_t(dialog.winId());
    // Appended, so states already in the property stay.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 2, states);
    // xcb buffers requests; this sends the change now.
    xcb_flush(connection);
#else
    Q_UNUSED(dialog);
#endif
}

} // namespace porukano
