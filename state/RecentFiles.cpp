#include "RecentFiles.h"

#include "SettingNames.h"

#include <algorithm>

namespace porukano {

RecentFiles::RecentFiles(RecentFilesMenu &menu) : m_menu(menu)
{
}

QString RecentFiles::OldFile(int slot) const
{
    if (slot < 1 || slot > SlotCount)
        return {};
    return this->slot(slot);
}

void RecentFiles::load(const ValueStore &store)
{
    for (int k = 1; k <= SlotCount; ++k)
        slot(k) = store.ReadRegValue(SettingNames::oldFile(k), QString());
}

void RecentFiles::fillMenu()
{
    for (int k = 1; k <= SlotCount; ++k) {
        if (slot(k).isEmpty())
            continue;
        m_menu.setRecentCaption(k, slot(k));
        m_menu.showRecentItem(k);
        m_menu.showRecentSeparator();
    }
}

void RecentFiles::OldFileChenge(const QString &currentFile)
{
    if (currentFile.isEmpty())
        return;

    // Exact comparison: a path under another letter case, or reached another
    // way, is another entry.
    if (currentFile == slot(1))
        return;

    if (currentFile == slot(2)) {
        slot(2) = slot(1);
        slot(1) = currentFile;
        m_menu.setRecentCaption(1, slot(1));
        m_menu.setRecentCaption(2, slot(2));
        return;
    }

    // Moving down one place past a gap would keep an entry twice: a file
    // already in the list, or one that only copies on into the slot below.
    // Then the list is made anew, without gaps: the current file, then the
    // other entries in their order.
    if (shiftWouldRepeat(currentFile)) {
        closeUpBehind(currentFile);
        return;
    }

    // A new entry, or the last one coming back: the list moves down one
    // place. An empty slot stops nothing; it just does not move, so a gap
    // left by the store closes only when an entry moves into it.
    for (int i = SlotCount - 1; i >= 1; --i) {
        if (slot(i).isEmpty())
            continue;
        slot(i + 1) = slot(i);
        m_menu.setRecentCaption(i + 1, slot(i + 1));
        m_menu.showRecentItem(i + 1);
    }
    m_menu.showRecentSeparator();
    m_menu.showRecentItem(1);
    slot(1) = currentFile;
    m_menu.setRecentCaption(1, currentFile);
}

std::array<QString, RecentFiles::SlotCount> RecentFiles::shifted(const QString &currentFile) const
{
    std::array<QString, SlotCount> result = m_slots;
    for (std::size_t i = SlotCount - 1; i >= 1; --i) {
        if (!result[i - 1].isEmpty())
            result[i] = result[i - 1];
    }
    result[0] = currentFile;
    return result;
}

bool RecentFiles::shiftWouldRepeat(const QString &currentFile) const
{
    const std::array<QString, SlotCount> result = shifted(currentFile);
    for (std::size_t i = 0; i < SlotCount; ++i)
        for (std::size_t j = i + 1; j < SlotCount; ++j)
            if (!result[i].isEmpty() && result[i] == result[j])
                return true;
    return false;
}

void RecentFiles::closeUpBehind(const QString &currentFile)
{
    std::array<QString, SlotCount> result;
    result[0] = currentFile;
    std::size_t next = 1;
    for (const QString &entry : m_slots) {
        const bool known = std::find(result.begin(), result.begin() + next, entry) != result.begin() + next;
        if (next < SlotCount && !entry.isEmpty() && !known)
            result[next++] = entry;
    }
    m_slots = result;
    m_menu.showRecentSeparator();
    for (int k = 1; k <= SlotCount; ++k) {
        if (slot(k).isEmpty()) {
            m_menu.hideRecentItem(k);
        } else {
            m_menu.setRecentCaption(k, slot(k));
            m_menu.showRecentItem(k);
        }
    }
}

bool RecentFiles::save(ValueStore &store) const
{
    bool all = true;
    for (int k = 1; k <= SlotCount; ++k) {
        if (!store.WriteRegValue(SettingNames::oldFile(k), slot(k)))
            all = false;
    }
    return all;
}

} // namespace porukano
