#pragma once

#include <QString>

namespace porukano {

// The commands a game locks while it runs.
enum class GameCommand { Load, Start, Settings };

// What the game needs of the window it plays in.
class GameWindow
{
public:
    virtual ~GameWindow() = default;

    virtual void setRowTitle(int row, const QString &text) = 0;
    virtual void setRowItem(int row, const QString &text) = 0;
    virtual void setStopEnabled(int row, bool enabled) = 0;
    virtual void setCommandEnabled(GameCommand command, bool enabled) = 0;
    // While running, the owner calls ReelGame::tick() every intervalMs.
    virtual void setTimerRunning(bool running, int intervalMs) = 0;
    // A modal message; returns once the player has dismissed it. The detail
    // says what went wrong in words a player can act on.
    virtual void showMessage(const QString &text, const QString &detail) = 0;
};

// Moments of a game that others may follow (sounds, the history, a screen
// reader). The game runs the same whether anyone listens or not.
class GameEvents
{
public:
    virtual ~GameEvents() = default;

    // A row stopped changing for the rest of this game.
    virtual void rowFrozen(int row) = 0;
    // The game is over: all rows were drawn at once, or the last one froze.
    // A game whose deal failed never finishes: its rows are no sentence.
    virtual void gameFinished() = 0;
};

} // namespace porukano
