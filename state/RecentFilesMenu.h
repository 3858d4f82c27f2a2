#pragma once

#include <QString>

namespace porukano {

// The menu items that show the recent-file list: a separator above one item
// per slot, 1 to RecentFiles::SlotCount. All of them start hidden, the items
// with empty captions; the list only ever shows them.
class RecentFilesMenu
{
public:
    virtual ~RecentFilesMenu() = default;

    // Makes the separator above the items visible.
    virtual void showRecentSeparator() = 0;
    // Makes the item of the slot visible.
    virtual void showRecentItem(int slot) = 0;
    // Gives the item of the slot the path as its caption. The path is shown
    // as it is, as plain text: no mnemonic, no markup.
    virtual void setRecentCaption(int slot, const QString &path) = 0;
};

} // namespace porukano
