#include "ApplicationIcon.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QIcon applicationIcon()
{
    // Built once: QIcon decodes every file as it is added, and the window
    // system is handed every size when a window is shown. The sizes a title
    // bar, a task switcher or a panel draws are enough here; launchers and
    // menus take the larger ones from the installed icon theme, by the
    // desktop file's name.
    // Kept to the end of the process on purpose: its pixmaps must not be
    // destroyed after the application object that made them.
    static const QIcon *const icon = [] {
        auto *sizes = new QIcon;
        for (int size : {16, 24, 32, 48, 64})
            sizes->addFile(u":/porukano/icons/porukano-%1.png"_s.arg(size), QSize(size, size));
        return sizes;
    }();
    return *icon;
}

} // namespace porukano
