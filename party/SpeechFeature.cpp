/*
 * Ties the two reading menu items, the stored automatic-reading flag, the speech reader and the
 * sound output together. A menu press or a finished game leads to readAloud, which hands the
 * sentence to the reader; the finished WAV path comes back through playSpeech to the sound output.
 * The flag is the state that counts and the check mark follows it, so settings may be read before
 * or after the items are made.
 */
#include "SpeechFeature.h"

#include "MenuItem.h"
#include "MessagePresenter.h"
#include "NumberText.h"
#include "SettingNames.h"
#include "ShownGame.h"
#include "SoundOutput.h"
#include "SpeechReader.h"
#include "ValueStore.h"

#include <QAction>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

SpeechFeature::SpeechFeature(const SpeechTools &tools, SpeechProcess *process, SoundOutput *sounds,
                             const ShownGame &game, QWidget &window, MessagePresenter &messages)
    : m_sounds(sounds)
    , m_game(game)
    , m_window(window)
    , m_messages(messages)
{
    // Without a process m_reader stays null, which canRead and unavailableText both allow for.
    if (process)
        m_reader = std::make_unique<SpeechReader>(tools, *process, [this](const QString &wav) { playSpeech(wav); });
}

SpeechFeature::~SpeechFeature() = default;

void SpeechFeature::addItems(QMenu &view)
{
    m_menu6_5 = addMenuItem(view, u"読み上げ(&R)"_s, u"Menu6_5"_s, QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(m_menu6_5, &QAction::triggered, this, &SpeechFeature::Menu6_5_Click);
    m_menu6_6 = addCheckableMenuItem(view, u"終わったら読み上げる(&A)"_s, u"Menu6_6"_s, m_autoRead);
    connect(m_menu6_6, &QAction::toggled, this, &SpeechFeature::Menu6_6_Toggled);

    if (!canRead()) {
        // The items stay enabled, so that a press (or Ctrl+R) can say what
        // to install; the same words are in their tips and descriptions for
        // whoever looks before pressing. Menus show no tooltips by default.
        view.setToolTipsVisible(true);
        const QString why = unavailableText();
        for (QAction *action : {m_menu6_5, m_menu6_6}) {
            action->setToolTip(why);
            // The package text can hold a line break, which is turned into a blank to keep the
            // status tip on one line.
            action->setStatusTip(QString(why).replace(u'\n', u' '));
            action->setWhatsThis(why);
        }
    }
}

void SpeechFeature::readSettings(const ValueStore &store)
{
    // Any stored number other than 0 turns reading on.
    setAutoRead(readNumberValue(store, SettingNames::autoRead(), SettingNames::AutoReadDefault) != 0);
}

void SpeechFeature::writeSettings(ValueStore &store) const
{
    writeNumberValue(store, SettingNames::autoRead(), m_autoRead ? 1 : 0);
}

void SpeechFeature::gameFinished()
{
    // With tools missing this passes silently, as readAloud just returns; only the menu handlers
    // show the box.
    if (m_autoRead)
        readAloud();
}

bool SpeechFeature::canRead() const
{
    return m_reader && m_reader->isAvailable();
}

QString SpeechFeature::unavailableText() const
{
    return m_reader ? m_reader->unavailableText() : u"読み上げは使えません。"_s;
}

void SpeechFeature::explainMissingTools()
{
    Message message;
    message.text = u"読み上げには Open JTalk が必要です。"_s;
    message.detail = unavailableText();
    message.icon = QMessageBox::Information;
    m_messages.present(&m_window, message);
}

void SpeechFeature::readAloud()
{
    if (!canRead())
        return;
    // The reader cancels only a synthesis still being made, so a sentence already playing has to
    // be stopped here.
    if (m_sounds)
        m_sounds->stopSpeech();
    m_reader->read(m_game.sentence());
}

void SpeechFeature::setAutoRead(bool on)
{
    // Set before the mark, since setChecked emits toggled and so comes back here when reading is
    // possible; that second call finds mark and flag equal and ends.
    m_autoRead = on;
    if (m_menu6_6 && m_menu6_6->isChecked() != on)
        m_menu6_6->setChecked(on);
}

void SpeechFeature::playSpeech(const QString &wavPath)
{
    if (m_sounds)
        m_sounds->playSpeech(wavPath);
}

void SpeechFeature::Menu6_5_Click()
{
    if (!canRead()) {
        explainMissingTools();
        return;
    }
    readAloud();
}

void SpeechFeature::Menu6_6_Toggled(bool checked)
{
    // Turning it on without the tools would promise readings that never
    // come: the box says why, and the mark goes off again.
    if (checked && !canRead()) {
        // This emits toggled again with false, and that inner call clears m_autoRead through
        // setAutoRead before the box is presented.
        m_menu6_6->setChecked(false);
        explainMissingTools();
        return;
    }
    setAutoRead(checked);
}

} // namespace porukano
