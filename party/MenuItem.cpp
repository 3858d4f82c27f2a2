/*
 * Creates menu actions with their name and shortcut set in one place, the checkable kind building
 * on the plain one.
 */
#include "MenuItem.h"

#include <QAction>
#include <QMenu>

namespace porukano {

QAction *addMenuItem(QMenu &menu, const QString &caption, const QString &objectName, const QKeySequence &shortcut)
{
    // The menu owns the action; callers must not delete it.
    QAction *item = menu.addAction(caption);
    item->setObjectName(objectName);
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WindowShortcut);
    return item;
}

QAction *addCheckableMenuItem(QMenu &menu, const QString &caption, const QString &objectName, bool checked,
                              const QKeySequence &shortcut)
{
    QAction *item = addMenuItem(menu, caption, objectName, shortcut);
    item->setCheckable(true);
    // Set before the caller can connect to the item, so the starting state triggers no handler.
    item->setChecked(checked);
    return item;
}

} // namespace porukano
