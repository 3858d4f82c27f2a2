#pragma once

#include "RecentFiles.h"
#include "RecentFilesMenu.h"

#include <array>

class QAction;

namespace porukano {

// The File menu's recent-file part: a separator and one item a slot, each
// item carrying its slot in data(). The main window makes them when it
// builds the menu.
struct RecentMenuActions
{
    QAction *separator = nullptr;
    std::array<QAction *, RecentFiles::SlotCount> items{};
};

// The recent-file list drives the File menu through this small face, so
// that the list itself stays free of widgets.
class RecentMenuItems final : public RecentFilesMenu
{
public:
    explicit RecentMenuItems(const RecentMenuActions &actions) : m_actions(actions) {}

    void showRecentSeparator() override;
    void showRecentItem(int slot) override;
    void hideRecentItem(int slot) override;
    void setRecentCaption(int slot, const QString &path) override;

private:
    QAction *itemOf(int slot) const;

    const RecentMenuActions &m_actions;
};

} // namespace porukano
