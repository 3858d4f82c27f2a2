#pragma once

#include <QString>

namespace porukano {

// Windows groups a program's windows in the task bar, and matches them with
// its Start-menu shortcut, by the AppUserModelID. The game names its own, the
// one the setup program gives the shortcuts (both from PORUKANO_APP_ID),
// rather than leaving Windows to make one up from the path of porukano.exe.
// Does nothing elsewhere.
void useAppUserModelId(const QString &id);

} // namespace porukano
