#pragma once

#include "SoundOutput.h"

#include <QObject>

class QAction;
class QMenu;

namespace porukano {

class ShownGame;
class ValueStore;

// The sound effects of a game: a soft tick while rows spin, a knock when a
// row stops and a chime at the end, unless the player has switched them
// off, which is kept as a stored value. Owns the View menu's Sound item.
// Without an output it stays silent.
class SoundFeature final : public QObject
{
    Q_OBJECT

public:
    SoundFeature(SoundOutput *sounds, const ShownGame &game);

    // Menu6(4) into the View menu.
    void addItems(QMenu &view);
    QAction *soundItem() const { return m_menu6_4; }

    void readSettings(const ValueStore &store);
    void writeSettings(ValueStore &store) const;

    // Moments of the game, each with its sound.
    void ticked();
    void rowFrozen();
    void gameFinished();

    void setSoundOn(bool on);
    bool isSoundOn() const { return m_soundOn; }

private:
    void play(GameSound sound);

    // Event handlers, named after their control and event.
    void Menu6_4_Toggled(bool checked);

    SoundOutput *m_sounds;
    const ShownGame &m_game;
    bool m_soundOn = true;
    QAction *m_menu6_4 = nullptr;
};

} // namespace porukano
