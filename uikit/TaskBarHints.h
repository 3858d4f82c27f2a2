#pragma once

class QWidget;

namespace porukano {

// A dialog of the game's own (the settings, the About box) belongs to the
// game's window and gets no button of its own on the task bar or in the
// pager. On X11 the window manager learns it from _NET_WM_STATE, which Qt
// sets only for some window types; it is set here before the window is
// first shown, and Qt keeps it when it adds states of its own. Elsewhere a
// tool window already stays off the task bar.
void keepOffTaskBar(QWidget &dialog);

} // namespace porukano
