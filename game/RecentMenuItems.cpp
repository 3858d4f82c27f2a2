#include "RecentMenuItems.h"

#include "PlainText.h"

#include <QAction>
#include <QTextDocument>

namespace porukano {

void RecentMenuItems::showRecentSeparator()
{
    m_actions.separator->setVisible(true);
}

void RecentMenuItems::showRecentItem(int slot)
{
    if (QAction *item = itemOf(slot))
        item->setVisible(true);
}

void RecentMenuItems::hideRecentItem(int slot)
{
    if (QAction *item = itemOf(slot))
        item->setVisible(false);
}

void RecentMenuItems::setRecentCaption(int slot, const QString &path)
{
    QAction *item = itemOf(slot);
    if (!item)
        return;
    // A tab would push the rest into the shortcut column, and a direction
    // override turn the path around: they show as symbols.
    const QString shown = visibleText(path);
    item->setText(literalMenuText(shown));
    // A tooltip left to default would repeat the caption and render it as
    // rich text, and a path may hold markup.
    item->setToolTip(Qt::convertFromPlainText(shown, Qt::WhiteSpaceNoWrap));
    item->setStatusTip(shown);
}

QAction *RecentMenuItems::itemOf(int slot) const
{
    for (QAction *item : m_actions.items) {
        if (item && item->data().toInt() == slot)
            return item;
    }
    return nullptr;
}

} // namespace porukano
