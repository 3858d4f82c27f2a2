#pragma once

#include <QIcon>

namespace porukano {

// The game's own icon, in every size it is drawn in, built into the program.
QIcon applicationIcon();

} // namespace porukano
