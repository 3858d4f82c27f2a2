#pragma once

#include "HistoryStore.h"

#include <QAbstractTableModel>

namespace porukano {

class HistoryStore;

// Games taken out of the history, as they were, so that they can be put
// back.
struct RemovedGames
{
    QList<int> storeIndexes; // ascending, where each was in the store
    QList<HistoryEntry> entries;
    bool isEmpty() const { return entries.isEmpty(); }
};

// The history as a table, newest game first: the favourite mark, the
// guests' stars, the date and time, the sentence and the data file. Every change goes through the
// model, so that an open history window follows it. Nothing is read from
// the disk until a view asks.
class HistoryModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { FavouriteColumn, StarsColumn, TimeColumn, SentenceColumn, FileColumn, ColumnCount };

    explicit HistoryModel(HistoryStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void addGame(const HistoryEntry &entry);
    bool setFavourite(const QList<int> &rows, bool favourite);
    // The guests' stars of the game recorded at `time` from `dataFile`; a
    // game no longer in the history is left alone.
    bool setStarsOfGame(const QDateTime &time, const QString &dataFile, int stars);
    // removed, when given, receives the games as they were.
    bool removeGames(const QList<int> &rows, RemovedGames *removed = nullptr);
    bool restoreGames(const RemovedGames &removed);
    bool clearAll();

    bool isFavourite(int row) const;
    QString sentence(int row) const;
    // The sentence as copied for a chat or a note: with its stars, if the
    // guests gave it any.
    QString copiedText(int row) const;
    // The game a row shows, as stored; an empty entry for no such row.
    HistoryEntry entry(int row) const;
    // The rows as the table for other programs, newest first.
    QString tableText() const;

    // What the player should know about the history file (it could not be
    // written, or not read), or empty text while all is well. It changes
    // only when the trouble does, so that it is told once.
    QString problemText() const;

signals:
    void problemChanged();

private:
    // Notes the store's failure after a write that returned written.
    bool noteWrite(bool written);

    // Model rows run newest first, the store's entries oldest first.
    QList<int> storeIndexes(const QList<int> &rows) const;

    HistoryStore &m_store;
    QString m_problem;
};

} // namespace porukano
