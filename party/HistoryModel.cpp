/*
 * Presents the store's games to Qt views with the newest on row 0, although the store keeps them
 * oldest first, so row r stands for store index size - 1 - r. Reads go to the store's list at each
 * call, and no copy of it is kept here. Changes go to the store, are signalled to the views, and
 * hand their result to noteWrite, which keeps a new problem text and announces it. A rewrite by
 * the store can take in games that another copy of the program appended, so the number of rows may
 * change even when only one mark was meant to.
 */
#include "HistoryModel.h"

#include "HistoryStore.h"
#include "HistoryTable.h"
#include "SentenceText.h"

#include <QFileInfo>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

HistoryModel::HistoryModel(HistoryStore &store, QObject *parent) : QAbstractTableModel(parent), m_store(store)
{
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children. Asking for the
    // count loads the history if that has not happened yet.
    return parent.isValid() ? 0 : static_cast<int>(m_store.entries().size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    const QList<HistoryEntry> &entries = m_store.entries();
    if (!index.isValid() || index.row() >= entries.size())
        return {};
    // Mirrors the row into the store's order: with 5 entries, row 0 reads index 4 and row 4 reads
    // index 0.
    const HistoryEntry &entry = entries[entries.size() - 1 - index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FavouriteColumn:
            return entry.favourite ? u"★"_s : QString();
        case StarsColumn:
            return entry.stars > 0 ? QString::number(entry.stars) : QString();
        case TimeColumn:
            return entry.time.toLocalTime().toString(u"yyyy/MM/dd HH:mm:ss"_s);
        case SentenceColumn:
            return sentenceText(entry.items);
        case FileColumn:
            // The name says which file; the tooltip and the saved list have
            // the whole path.
            return QFileInfo(entry.dataFile).fileName();
        }
        break;
    case Qt::ToolTipRole:
        // A tooltip is taken for rich text when it looks like markup.
        if (index.column() == SentenceColumn)
            return Qt::convertFromPlainText(sentenceText(entry.items), Qt::WhiteSpaceNormal);
        // A path stays on one line in its tooltip, while a sentence may wrap.
        if (index.column() == FileColumn)
            return Qt::convertFromPlainText(entry.dataFile, Qt::WhiteSpaceNoWrap);
        break;
    // Words for assistive tools, where the cell itself shows only a symbol or a bare number.
    case Qt::AccessibleTextRole:
        if (index.column() == FavouriteColumn)
            return entry.favourite ? u"お気に入り"_s : QString();
        if (index.column() == StarsColumn)
            return entry.stars > 0 ? u"ゲストの星 %1"_s.arg(entry.stars) : QString();
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == FavouriteColumn || index.column() == StarsColumn)
            return int(Qt::AlignCenter);
        break;
    }
    return {};
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case FavouriteColumn:
        return u"★"_s;
    case StarsColumn:
        return u"ゲストの星"_s;
    case TimeColumn:
        return u"日時"_s;
    case SentenceColumn:
        return u"文"_s;
    case FileColumn:
        return u"データファイル"_s;
    }
    return {};
}

// Mirrors each row and drops those out of range, but keeps the order given and any duplicates:
// with 5 games, rows {0, 2, 9} become indexes {4, 2}. Ascending rows thus come out descending.
QList<int> HistoryModel::storeIndexes(const QList<int> &rows) const
{
    const int count = rowCount();
    QList<int> indexes;
    for (const int row : rows)
        if (row >= 0 && row < count)
            indexes << count - 1 - row;
    return indexes;
}

// The store keeps the game in its list even when the write fails, so the views are told of the
// change in either case and the result only feeds the problem text.
void HistoryModel::addGame(const HistoryEntry &entry)
{
    // At the capacity an old entry somewhere else goes as well.
    if (m_store.entries().size() >= HistoryStore::Capacity) {
        beginResetModel();
        const bool written = m_store.append(entry);
        endResetModel();
        noteWrite(written);
        return;
    }
    // Appending at the end of the store's list means a new row 0 here.
    beginInsertRows({}, 0, 0);
    const bool written = m_store.append(entry);
    endInsertRows();
    noteWrite(written);
}

// A file refused while loading sets no m_problem, because no write has failed yet, so the store's
// refusal is passed on directly once the list is loaded.
QString HistoryModel::problemText() const
{
    if (m_problem.isEmpty() && m_store.isLoaded())
        return m_store.refusal();
    return m_problem;
}

// Returns its argument, so that callers can end with it. The signal goes out only when the text
// differs from the last one; the same failure repeated stays silent.
bool HistoryModel::noteWrite(bool written)
{
    if (written)
        return true;
    // A refusal is a whole message by itself; other failures are only a reason and are put into a
    // sentence.
    const QString problem =
        !m_store.refusal().isEmpty()
            ? m_store.refusal()
            : u"履歴のファイルに書き込めませんでした（%1）。ファイルは前のままです。"_s.arg(m_store.lastFailure());
    if (problem != m_problem) {
        m_problem = problem;
        emit problemChanged();
    }
    return false;
}

bool HistoryModel::setFavourite(const QList<int> &rows, bool favourite)
{
    // Counting first also loads the list, so a different count afterwards comes from the rewrite
    // and not from the first read.
    const int before = rowCount();
    const bool written = m_store.setFavourite(storeIndexes(rows), favourite);
    if (rowCount() != before) {
        // The rewrite took in games another copy of the game appended.
        beginResetModel();
        endResetModel();
        return noteWrite(written);
    }
    // With the count unchanged the rows still show the same games, so only their mark cells are
    // refreshed and the view keeps its selection. This happens after a failed write too, as the
    // list in memory has changed.
    for (const int row : rows)
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, FavouriteColumn), index(row, FavouriteColumn));
    return noteWrite(written);
}

// Finds the game by its time and data file together, not by row, since rows shift when newer games
// arrive.
bool HistoryModel::setStarsOfGame(const QDateTime &time, const QString &dataFile, int stars)
{
    // The newest games first: the one just finished is almost always last.
    const QList<HistoryEntry> &entries = m_store.entries();
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entries[i].time != time || entries[i].dataFile != dataFile)
            continue;
        const int before = rowCount();
        const bool written = m_store.setStars(int(i), stars);
        if (rowCount() != before) {
            beginResetModel();
            endResetModel();
        } else {
            // The count from before the write equals the present one here: with 5 games, index 4
            // gives row 0.
            const int row = before - 1 - int(i);
            emit dataChanged(index(row, StarsColumn), index(row, StarsColumn));
        }
        return noteWrite(written);
    }
    // A game that is gone leaves nothing to write, which counts as success.
    return true;
}

bool HistoryModel::removeGames(const QList<int> &rows, RemovedGames *removed)
{
    QList<int> indexes = storeIndexes(rows);
    std::sort(indexes.begin(), indexes.end());
    // Rows {1, 1, 0} of 5 games become {3, 3, 4} and then {3, 4}. Without this a game listed twice
    // would be copied twice and come back twice on restoring.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (removed) {
        // The copies must be taken before the removal, while the indexes still fit the list. Index
        // and entry at the same position belong together.
        const QList<HistoryEntry> &entries = m_store.entries();
        removed->storeIndexes = indexes;
        removed->entries.clear();
        for (const int i : std::as_const(indexes))
            removed->entries.append(entries[i]);
    }
    beginResetModel();
    const bool written = m_store.remove(indexes);
    endResetModel();
    return noteWrite(written);
}

// Relies on the ascending indexes from removeGames: putting back 3 before 4 lets each game land in
// its old place.
bool HistoryModel::restoreGames(const RemovedGames &removed)
{
    beginResetModel();
    const bool written = m_store.restore(removed.storeIndexes, removed.entries);
    endResetModel();
    return noteWrite(written);
}

// The list need not be empty afterwards, as the store's rewrite takes in games another copy
// appended that this one had not seen.
bool HistoryModel::clearAll()
{
    beginResetModel();
    const bool written = m_store.clear();
    endResetModel();
    return noteWrite(written);
}

bool HistoryModel::isFavourite(int row) const
{
    const QList<HistoryEntry> &entries = m_store.entries();
    return row >= 0 && row < entries.size() && entries[entries.size() - 1 - row].favourite;
}

QString HistoryModel::sentence(int row) const
{
    const QList<HistoryEntry> &entries = m_store.entries();
    if (row < 0 || row >= entries.size())
        return {};
    return sentenceText(entries[entries.size() - 1 - row].items);
}

QString HistoryModel::copiedText(int row) const
{
    const QList<HistoryEntry> &entries = m_store.entries();
    if (row < 0 || row >= entries.size())
        return {};
    const HistoryEntry &entry = entries[entries.size() - 1 - row];
    const QString text = sentenceText(entry.items);
    return entry.stars > 0 ? u"%1（ゲストの星 %2）"_s.arg(text).arg(entry.stars) : text;
}

HistoryEntry HistoryModel::entry(int row) const
{
    const QList<HistoryEntry> &entries = m_store.entries();
    if (row < 0 || row >= entries.size())
        return {};
    return entries[entries.size() - 1 - row];
}

QString HistoryModel::tableText() const
{
    // Reversing works on a copy; the store's own list must stay oldest first.
    QList<HistoryEntry> newestFirst = m_store.entries();
    std::reverse(newestFirst.begin(), newestFirst.end());
    return historyTableText(newestFirst);
}

} // namespace porukano
