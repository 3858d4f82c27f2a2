#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;

namespace porukano {

// A menu item of the party menus: its caption, its object name and its key,
// which works wherever the focus is in the window that holds the menu.
QAction *addMenuItem(QMenu &menu, const QString &caption, const QString &objectName, const QKeySequence &shortcut = {});
// The same for an item that is ticked or not.
QAction *addCheckableMenuItem(QMenu &menu, const QString &caption, const QString &objectName, bool checked,
                              const QKeySequence &shortcut = {});

} // namespace porukano
