/*
 * Keeps the rows' texts and the game's state as plain values and signals no change. start replaces
 * all the frozen marks, freeze adds one and finish sets them all. Freezing the last row does not
 * end the game: isSpinning stays true until finish.
 */
#include "ShownGame.h"

#include "SentenceText.h"

namespace porukano {

ShownGame::ShownGame(const std::array<QString, RowCount> &titles, const std::array<QString, RowCount> &items)
    : m_titles(titles)
    , m_items(items)
{
}

QStringList ShownGame::items() const
{
    return QStringList(m_items.begin(), m_items.end());
}

QString ShownGame::sentence() const
{
    return sentenceText(items());
}

bool ShownGame::anyRowSpinning() const
{
    // The marks begin as false, so this is true even before the first start; ask isSpinning as
    // well.
    for (bool frozen : m_frozen) {
        if (!frozen)
            return true;
    }
    return false;
}

bool ShownGame::setTitle(int row, const QString &text)
{
    if (!isRow(row) || m_titles[row] == text)
        return false;
    m_titles[row] = text;
    return true;
}

bool ShownGame::setItem(int row, const QString &text)
{
    if (!isRow(row))
        return false;
    m_items[row] = text;
    return true;
}

void ShownGame::start(const std::array<bool, RowCount> &frozen)
{
    m_spinning = true;
    m_finished = false;
    m_frozen = frozen;
}

void ShownGame::freeze(int row)
{
    if (isRow(row))
        m_frozen[row] = true;
}

void ShownGame::finish()
{
    m_spinning = false;
    m_finished = true;
    m_frozen.fill(true);
}

} // namespace porukano
