#pragma once

#include "HistoryModel.h"

#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QTableView;

namespace porukano {

class HistoryModel;
class MessagePresenter;
class PartyDialogs;

// The list of finished games, newest first. The player copies one or several
// sentences, marks favourites, deletes games or all of them, and saves the
// list as a table. A window of its own, beside the game.
class HistoryWindow final : public QWidget
{
    Q_OBJECT

public:
    HistoryWindow(HistoryModel &model, PartyDialogs &dialogs, MessagePresenter &messages, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    // The line under the list that says what went wrong with the file.
    QLabel *statusLine() const { return m_status; }
    // The selected rows, top first.
    QList<int> selectedRows() const;

    // Operations behind the buttons.
    void copySelected();
    void toggleFavourite();
    void deleteSelected();
    // Brings back the games of the last deletion; only while the window
    // stays open.
    void undoDelete();
    bool canUndoDelete() const { return !m_lastRemoval.isEmpty(); }
    void clearAll();
    void saveList();
    // The sentence card of the chosen game (the current row, or else the
    // topmost chosen one), to copy or to save as a PNG file.
    void copyCard();
    void saveCard();
    QAction *copyCardItem() const { return m_copyCard; }
    QAction *saveCardItem() const { return m_saveCard; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateButtons();
    void showProblem();
    // The row whose card is made; -1 when none is chosen.
    int cardRow() const;
    void reportUnsaved();

    // Event handlers, named after their control and event.
    void CopyButton_Click();
    void FavouriteButton_Click();
    void DeleteButton_Click();
    void ClearButton_Click();
    void SaveButton_Click();
    void CloseButton_Click();
    void CopyCardItem_Click();
    void SaveCardItem_Click();

    HistoryModel &m_model;
    PartyDialogs &m_dialogs;
    MessagePresenter &m_messages;
    QTableView *m_table = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_favourite = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_picture = nullptr;
    QAction *m_copyCard = nullptr;
    QAction *m_saveCard = nullptr;
    RemovedGames m_lastRemoval;
};

} // namespace porukano
