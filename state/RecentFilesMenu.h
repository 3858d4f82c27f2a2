#pragma once

#include <QString>

namespace porukano {

// The menu items that show the recent-file list: a separator above one item
// per slot, 1 to RecentFiles::SlotCount. All of them start hidden, the items
// with empty captions. The list shows them as entries arrive, and hides one
// only where an entry moving to the top leaves its slot empty.
class RecentFilesMenu
{
public:
    virtual ~RecentFilesMenu() = default;

    // Makes the separator above the items visible.
    virtual void showRecentSeparator() = 0;
    // Makes the item of the slot visible.
    virtual void showRecentItem(int slot) = 0;
    // Hides the item of a slot that an entry has left.
    virtual void hideRecentItem(int slot) = 0;
    // Gives the item of the slot the path as its caption. The path is shown
    // as it is, as plain text: no mnemonic, no markup.
    virtual void setRecentCaption(int slot, const QString &path) = 0;
};

} // namespace porukano
