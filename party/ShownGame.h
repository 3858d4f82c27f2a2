#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace porukano {

// The game as the main window shows it, in the words the party features
// need: what each row shows, which rows still spin, whether a game runs or
// has just ended. Only the coordinator changes it; every feature reads it,
// so that all of them agree on what the player sees.
class ShownGame
{
public:
    static constexpr int RowCount = 4;

    ShownGame(const std::array<QString, RowCount> &titles, const std::array<QString, RowCount> &items);

    static bool isRow(int row) { return row >= 0 && row < RowCount; }

    const QString &title(int row) const { return m_titles.at(row); }
    const QString &item(int row) const { return m_items.at(row); }
    QStringList items() const;
    // The sentence the rows show now, as one line of plain text.
    QString sentence() const;

    bool isSpinning() const { return m_spinning; }
    bool isFinished() const { return m_finished; }
    bool isFrozen(int row) const { return m_frozen.at(row); }
    bool anyRowSpinning() const;

    // False where there is no such row; a title also where it is the same,
    // while an item counts as shown again each time.
    bool setTitle(int row, const QString &text);
    bool setItem(int row, const QString &text);
    // A game has started; rows that are not dealt are frozen from the start.
    void start(const std::array<bool, RowCount> &frozen);
    void freeze(int row);
    void finish();

private:
    std::array<QString, RowCount> m_titles;
    std::array<QString, RowCount> m_items;
    std::array<bool, RowCount> m_frozen{};
    bool m_spinning = false;
    bool m_finished = false;
};

} // namespace porukano
