#pragma once

#include "RecentFilesMenu.h"
#include "ValueStore.h"

#include <QString>

#include <array>

namespace porukano {

// The three most recent data files, slot 1 the most recent, and the menu
// items that offer them. Paths are compared exactly, letter case counting.
class RecentFiles
{
public:
    static constexpr int SlotCount = 3;

    explicit RecentFiles(RecentFilesMenu &menu);

    // Slot 1 to 3; empty text for an empty slot or a slot outside 1 to 3.
    QString OldFile(int slot) const;

    // Start-up: reads OldFile1 to OldFile3, an absent value giving an empty
    // slot. Touches no menu item.
    void load(const ValueStore &store);
    // Start-up, right after load(): shows each non-empty slot and the
    // separator. An empty slot leaves its item hidden, so a gap shows as a gap.
    void fillMenu();
    // Puts currentFile at the top of the list and brings the menu up to date.
    // No entry is ever held twice: a file already in the list only moves to
    // the top. An empty path changes nothing.
    void OldFileChenge(const QString &currentFile);
    // Shut-down: writes OldFile1, OldFile2, OldFile3 in this order, empty
    // slots as empty text. True when all three were written.
    bool save(ValueStore &store) const;

private:
    // The list as moving down one place past the gaps would leave it.
    std::array<QString, SlotCount> shifted(const QString &currentFile) const;
    bool shiftWouldRepeat(const QString &currentFile) const;
    void closeUpBehind(const QString &currentFile);

    QString &slot(int k) { return m_slots[static_cast<std::size_t>(k - 1)]; }
    const QString &slot(int k) const { return m_slots[static_cast<std::size_t>(k - 1)]; }

    RecentFilesMenu &m_menu;
    std::array<QString, SlotCount> m_slots;
};

} // namespace porukano
