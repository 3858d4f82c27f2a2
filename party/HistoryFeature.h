#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace porukano {

class HistoryModel;
class HistoryStore;
class HistoryWindow;
class MessagePresenter;
class PartyDialogs;
class ValueStore;

// The history of finished games: records each one under the data file it
// was dealt from, and opens the history window, whose place and size it
// keeps as a stored value. Owns the View menu's History item. Without a
// store there is no history and the item is off.
class HistoryFeature final : public QObject
{
    Q_OBJECT

public:
    // currentFile names the data file the next game is dealt from.
    HistoryFeature(QWidget &window, HistoryStore *store, PartyDialogs *dialogs, MessagePresenter &messages,
                   std::function<QString()> currentFile);
    ~HistoryFeature() override;

    // Menu6(1) into the View menu.
    void addItems(QMenu &view);
    QAction *historyItem() const { return m_menu6_1; }
    // The game's keys that work in the history window as well.
    void setKeptActions(const QList<QAction *> &actions);

    void readSettings(const ValueStore &store);
    void writeSettings(ValueStore &store) const;

    // A game is under way; the file chosen while its rows spin is not the
    // one it was dealt from.
    void gameStarted();
    // Records the finished game with the items the rows show.
    void gameFinished(const QStringList &items);
    // The guests have given the last finished game this many stars by now.
    // Stars come in bursts, one a phone: they are written together a moment
    // later, or at the next game or the end of the program, whichever is
    // first.
    void starsGiven(int stars);
    // Writes the stars not yet written.
    void writeStars();

    void showHistory();
    HistoryWindow *window() const;

private:
    // Event handlers, named after their control and event.
    void Menu6_1_Click();

    QWidget &m_window;
    PartyDialogs *m_dialogs;
    MessagePresenter &m_messages;
    std::function<QString()> m_currentFile;
    std::unique_ptr<HistoryModel> m_model;
    QPointer<HistoryWindow> m_historyWindow;
    QByteArray m_geometry;
    bool m_inGame = false;
    QString m_gameFile;
    // The last recorded game, which the guests' stars belong to.
    QDateTime m_lastTime;
    QString m_lastFile;
    int m_pendingStars = -1; // -1: nothing to write
    QTimer m_starsTimer;
    QAction *m_menu6_1 = nullptr;
    QList<QAction *> m_keptActions;
};

} // namespace porukano
