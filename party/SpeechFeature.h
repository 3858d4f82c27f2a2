#pragma once

#include "SpeechCommand.h"

#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace porukano {

class MessagePresenter;
class ShownGame;
class SoundOutput;
class SpeechProcess;
class SpeechReader;
class ValueStore;

// Reading the sentence aloud, on request or after every game (kept as a
// stored value). Owns the View menu's two reading items, which say what to
// install where the speech tools are missing. Without a process nothing is
// read.
class SpeechFeature final : public QObject
{
    Q_OBJECT

public:
    SpeechFeature(const SpeechTools &tools, SpeechProcess *process, SoundOutput *sounds, const ShownGame &game,
                  QWidget &window, MessagePresenter &messages);
    ~SpeechFeature() override;

    // Menu6(5..6) into the View menu.
    void addItems(QMenu &view);
    QAction *readItem() const { return m_menu6_5; }

    void readSettings(const ValueStore &store);
    void writeSettings(ValueStore &store) const;

    void gameFinished();

    bool canRead() const;
    void readAloud();
    void setAutoRead(bool on);
    bool isAutoRead() const { return m_autoRead; }

private:
    void playSpeech(const QString &wavPath);
    // Why reading is not there, and what to install, said once a press.
    void explainMissingTools();
    QString unavailableText() const;

    // Event handlers, named after their control and event.
    void Menu6_5_Click();
    void Menu6_6_Toggled(bool checked);

    SoundOutput *m_sounds;
    const ShownGame &m_game;
    QWidget &m_window;
    MessagePresenter &m_messages;
    std::unique_ptr<SpeechReader> m_reader;
    bool m_autoRead = false;
    QAction *m_menu6_5 = nullptr;
    QAction *m_menu6_6 = nullptr;
};

} // namespace porukano
