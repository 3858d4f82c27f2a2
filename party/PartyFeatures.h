#pragma once

#include "GameFrontEnd.h"
#include "PartyContext.h"
#include "ShownGame.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMainWindow;

namespace porukano {

class GuestsFeature;
class HistoryFeature;
class MessagePresenter;
class PresentationFeature;
class ReelGame;
class ScreenReaderFeature;
class ShareFeature;
class SoundFeature;
class SpeechFeature;
class ValueStore;

// What a party needs beyond the game itself, as the main window sees it:
// the Edit and View menus and the features behind them (sharing, the
// history, the presentation view, sound effects, reading aloud, guests
// on their phones), and what a
// screen reader needs to follow a game. The main window reports what it
// shows and what the game does; this class passes it on to each feature in
// turn and never changes the game.
class PartyFeatures final : public QObject, public GameEvents
{
    Q_OBJECT

public:
    // currentFile names the data file a finished game came from.
    PartyFeatures(QMainWindow &window, const RowWidgets &rows, ReelGame &game, std::function<QString()> currentFile,
                  MessagePresenter &messages, const PartyContext &context);
    ~PartyFeatures() override;

    // Puts the Edit and View menus into the menu bar before `before`.
    void buildMenus(QAction *before);
    // Actions of the window that keep their keys in the presentation view.
    void setPlayActions(const QList<QAction *> &actions);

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

    const ShownGame &shown() const { return m_shown; }
    ShareFeature &share() { return *m_share; }
    HistoryFeature &history() { return *m_history; }
    PresentationFeature &presentation() { return *m_presentation; }
    SoundFeature &sound() { return *m_sound; }
    SpeechFeature &speech() { return *m_speech; }
    ScreenReaderFeature &screenReader() { return *m_screenReader; }
    GuestsFeature &guests() { return *m_guests; }

private:
    void keepKeysInView();
    // Alt+1..4 for windows other than the main one, which has the buttons'
    // own access keys.
    QList<QAction *> stopKeys();
    void Guests_InvitationChanged();

    QMainWindow &m_window;
    const ReelGame &m_game;
    QList<QAction *> m_playActions;
    std::array<QPushButton *, 4> m_stops{};
    QList<QAction *> m_stopKeys;
    ShownGame m_shown;
    std::unique_ptr<ShareFeature> m_share;
    std::unique_ptr<HistoryFeature> m_history;
    std::unique_ptr<PresentationFeature> m_presentation;
    std::unique_ptr<SoundFeature> m_sound;
    std::unique_ptr<SpeechFeature> m_speech;
    std::unique_ptr<ScreenReaderFeature> m_screenReader;
    std::unique_ptr<GuestsFeature> m_guests;
};

} // namespace porukano
