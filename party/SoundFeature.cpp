/*
 * Turns moments of the game into sounds and keeps the switch in step with its menu item. Each
 * sound passes through play, which drops it when the switch is off or there is no output. Settings
 * and menu both change the switch through setSoundOn.
 */
#include "SoundFeature.h"

#include "MenuItem.h"
#include "NumberText.h"
#include "SettingNames.h"
#include "ShownGame.h"
#include "ValueStore.h"

#include <QAction>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

SoundFeature::SoundFeature(SoundOutput *sounds, const ShownGame &game) : m_sounds(sounds), m_game(game)
{
}

void SoundFeature::addItems(QMenu &view)
{
    m_menu6_4 =
        addCheckableMenuItem(view, u"効果音(&M)"_s, u"Menu6_4"_s, m_soundOn, QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(m_menu6_4, &QAction::toggled, this, &SoundFeature::Menu6_4_Toggled);
}

void SoundFeature::readSettings(const ValueStore &store)
{
    // Any number but zero means on; writeSettings stores just 1 or 0.
    setSoundOn(readNumberValue(store, SettingNames::sound(), SettingNames::SoundDefault) != 0);
}

void SoundFeature::writeSettings(ValueStore &store) const
{
    writeNumberValue(store, SettingNames::sound(), m_soundOn ? 1 : 0);
}

void SoundFeature::ticked()
{
    // One soft tick per tick of the timer, however many rows spin.
    if (m_game.isSpinning() && m_game.anyRowSpinning())
        play(GameSound::Tick);
}

void SoundFeature::rowFrozen()
{
    play(GameSound::Stop);
}

void SoundFeature::gameFinished()
{
    play(GameSound::Finish);
}

void SoundFeature::play(GameSound sound)
{
    if (m_soundOn && m_sounds)
        m_sounds->play(sound);
}

void SoundFeature::setSoundOn(bool on)
{
    m_soundOn = on;
    // setChecked emits toggled, which leads back here. With m_soundOn already set and the item
    // already checked to match, the second call changes nothing and the round ends.
    if (m_menu6_4 && m_menu6_4->isChecked() != on)
        m_menu6_4->setChecked(on);
}

void SoundFeature::Menu6_4_Toggled(bool checked)
{
    setSoundOn(checked);
}

} // namespace porukano
