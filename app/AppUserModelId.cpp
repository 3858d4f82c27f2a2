#include "AppUserModelId.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shobjidl.h>
#endif

namespace porukano {

void useAppUserModelId([[maybe_unused]] const QString &id)
{
#ifdef Q_OS_WIN
    // A failure leaves the id Windows makes up: the game runs on, only
    // grouped apart from its shortcut.
    SetCurrentProcessExplicitAppUserModelID(reinterpret_cast<const wchar_t *>(id.utf16()));
#endif
}

} // namespace porukano
