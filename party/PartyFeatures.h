#pragma once

#include "GameFrontEnd.h"
#include "SpeechCommand.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QMainWindow;
class QMenu;
class QPushButton;
class QWidget;

namespace porukano {

class HistoryModel;
class HistoryStore;
class HistoryWindow;
class MessagePresenter;
class PartyDialogs;
class PresentationView;
class ReelGame;
class SoundOutput;
class SpeechProcess;
class SpeechReader;
class ValueStore;

// The outside world of the sharing, history, sound and speech commands. A
// null seam turns its feature off: no history without a store, silence
// without an output, no reading without a process.
struct PartyContext
{
    HistoryStore *history = nullptr;
    PartyDialogs *dialogs = nullptr;
    SoundOutput *sounds = nullptr;
    SpeechProcess *speech = nullptr;
    SpeechTools speechTools;
};

// The main window's rows, as the party commands see them.
struct RowWidgets
{
    std::array<QWidget *, 4> titles{};
    std::array<QWidget *, 4> items{};
    // What the title and item cells show when the features are made.
    std::array<QString, 4> titleTexts;
    std::array<QString, 4> itemTexts;
    std::array<QPushButton *, 4> stops{};
    std::array<QWidget *, 4> groups{};
    // Holds the rows; names the finished sentence for a screen reader.
    QWidget *sentence = nullptr;
};

// What a party needs beyond the game itself: the Edit and View menus, with
// copying the sentence as text or picture, the history, the presentation
// view, sound effects and reading aloud; and everything a screen reader
// needs to follow a game. The main window reports what it shows and what
// the game does; this class never changes the game.
class PartyFeatures final : public QObject, public GameEvents
{
    Q_OBJECT

public:
    // currentFile names the data file a finished game came from.
    PartyFeatures(QMainWindow &window, const RowWidgets &rows, const ReelGame &game,
                  std::function<QString()> currentFile, MessagePresenter &messages, const PartyContext &context);
    ~PartyFeatures() override;

    // Puts the Edit and View menus into the menu bar before `before`.
    void buildMenus(QAction *before);
    // Actions of the window that keep their keys in the presentation view.
    void setPlayActions(const QList<QAction *> &actions) { m_playActions = actions; }

    // The new stored values, read after and written after the old five.
    void readSettings(const ValueStore &store);
    void writeSettings(ValueStore &store) const;

    // What the window shows, as it changes.
    void rowTitleShown(int row, const QString &text);
    void rowItemShown(int row, const QString &text);
    void stopEnabledChanged(int row, bool enabled);
    // Around the Start command and each tick of the game timer.
    void startRequested();
    void startReturned();
    void ticked();

    // GameEvents
    void rowFrozen(int row) override;
    void gameFinished() override;

    // Named operations behind the menu items.
    QString shownSentence() const;
    QPixmap rowsPicture() const;
    void copySentence();
    void copyPicture();
    void savePicture();
    void showHistory();
    void setPresentation(bool on);
    void setSoundOn(bool on);
    void readAloud();
    void setAutoRead(bool on);

    bool isSoundOn() const { return m_soundOn; }
    bool isAutoRead() const { return m_autoRead; }
    bool isPresenting() const;
    bool canRead() const;
    PresentationView *presentationView() const;
    HistoryWindow *historyWindow() const;

private:
    void updateAccessibleNames();
    void announceSentence();
    void focusFirstStop();
    void focusAfterStop(int row);
    QWidget *restingFocus() const;
    QPushButton *stopButton(int row) const;
    void syncView();
    void leavePresentation();
    void playSpeech(const QString &wavPath);

    // Event handlers, named after their control and event.
    void Menu5_1_Click();
    void Menu5_2_Click();
    void Menu5_3_Click();
    void Menu6_1_Click();
    void Menu6_2_Toggled(bool checked);
    void Menu6_4_Toggled(bool checked);
    void Menu6_5_Click();
    void Menu6_6_Toggled(bool checked);
    void View_StopClicked(int row);
    void View_LeaveRequested();

    QMainWindow &m_window;
    RowWidgets m_rows;
    const ReelGame &m_game;
    std::function<QString()> m_currentFile;
    MessagePresenter &m_messages;
    PartyContext m_context;
    std::unique_ptr<SpeechReader> m_reader;
    std::unique_ptr<HistoryModel> m_historyModel;

    std::array<QString, 4> m_titles;
    std::array<QString, 4> m_items;
    std::array<bool, 4> m_frozen{};
    bool m_spinning = false;
    bool m_finished = false;
    QString m_gameFile;
    QPointer<QWidget> m_focusBeforeGame;

    bool m_soundOn = true;
    bool m_autoRead = false;
    QByteArray m_historyGeometry;

    QPointer<PresentationView> m_view;
    QPointer<HistoryWindow> m_historyWindow;
    QList<QAction *> m_playActions;

    // Menu5(1..3): Edit; Menu6(1..6): View, Menu6(3) a separator. (Menu(4) is
    // the editor's Tools menu.)
    std::array<QAction *, 4> m_menu5{};
    std::array<QAction *, 7> m_menu6{};
};

// The accessible name of a row: its title and what it shows.
QString rowAccessibleName(const QString &title, const QString &item);
// The accessible name of a row's Stop button ("いつを止める").
QString stopAccessibleName(const QString &title);
// What a spinning row is called instead of its changing items.
QString spinningText();

} // namespace porukano
