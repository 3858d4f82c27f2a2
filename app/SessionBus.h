#pragma once

namespace porukano {

// Without a session bus, libdbus starts one of its own (dbus-launch) the
// first time something asks for the bus, and that daemon outlives the game.
// Two parts of Qt ask at every start: the screen readers' bridge, to find
// the accessibility bus, and the menu bar, to look for a global menu. With
// no bus there is neither a screen reader to reach nor a global menu, so
// the game then asks for no bus at all. Call before the QApplication is
// made; returns whether the bus was left out.
bool leaveOutMissingSessionBus();

} // namespace porukano
