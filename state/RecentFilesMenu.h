#pragma once

#include <QString>

namespace porukano {

// The File menu items that show the recent-file list, addressed by their
// index in the menu: 3 is the separator, 4 to 6 show slots 1 to 3. All four
// start hidden with empty captions; the list only ever shows them.
class RecentFilesMenu
{
public:
    virtual ~RecentFilesMenu() = default;

    // Makes Menu1(menuIndex), 3 to 6, visible.
    virtual void showRecentItem(int menuIndex) = 0;
    // Gives Menu1(menuIndex), 4 to 6, the path as its caption. The path is
    // shown as it is, as plain text: no mnemonic, no markup.
    virtual void setRecentCaption(int menuIndex, const QString &path) = 0;
};

} // namespace porukano
