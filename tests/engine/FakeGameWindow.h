/*
 * Stands in for the game's window in tests. Each call from the game adds a line to the log and
 * then updates the matching public field, so a test can check the order of calls from the log and
 * the final state from the fields. The log belongs to the caller and is held by reference, so it
 * must outlive the window.
 */
#pragma once

#include "GameFrontEnd.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace porukano {

using namespace Qt::Literals::StringLiterals;

// A window that shows nothing and remembers everything: the texts of its
// cells and buttons as they stand, and every call in the order it came, in a
// log it may share with other fakes so that the order across them shows too.
class FakeGameWindow final : public GameWindow
{
public:
    struct Message
    {
        QString text;
        QString detail;
    };

    explicit FakeGameWindow(QStringList &log) : m_log(log)
    {
        // Recognisable starting text, so that a test can tell a cell left alone from one that was
        // emptied.
        titles.fill(u"old title"_s);
        items.fill(u"old item"_s);
    }

    void setRowTitle(int row, const QString &text) override
    {
        m_log << u"title %1 %2"_s.arg(row).arg(text);
        // at() throws for a row outside 0 to 3; a negative row turns into a huge index and throws
        // too. The log line has been added by then.
        titles.at(static_cast<std::size_t>(row)) = text;
    }
    void setRowItem(int row, const QString &text) override
    {
        m_log << u"item %1 %2"_s.arg(row).arg(text);
        items.at(static_cast<std::size_t>(row)) = text;
    }
    void setStopEnabled(int row, bool enabled) override
    {
        m_log << u"stop %1 %2"_s.arg(row).arg(onOff(enabled));
        stopEnabled.at(static_cast<std::size_t>(row)) = enabled;
    }
    void setCommandEnabled(GameCommand command, bool enabled) override
    {
        m_log << u"%1 %2"_s.arg(commandName(command), onOff(enabled));
        // The enum value is the index, so the commands have to count from 0 to 2 to fit the array.
        commandEnabled.at(static_cast<std::size_t>(command)) = enabled;
    }
    void setTimerRunning(bool running, int intervalMs) override
    {
        m_log << (running ? u"timer on %1"_s.arg(intervalMs) : u"timer off"_s);
        timerRunning = running;
    }
    void showMessage(const QString &text, const QString &detail) override
    {
        m_log << u"message %1"_s.arg(text);
        // The detail is kept here alone; the log line has just the text.
        messages << Message{text, detail};
    }

    bool allCommandsEnabled() const { return commandEnabled[0] && commandEnabled[1] && commandEnabled[2]; }

    static QString commandName(GameCommand command)
    {
        switch (command) {
        case GameCommand::Load:
            return u"Load"_s;
        case GameCommand::Start:
            return u"Start"_s;
        case GameCommand::Settings:
            return u"Settings"_s;
        }
        return u"?"_s;
    }

    std::array<QString, 4> titles;
    std::array<QString, 4> items;
    std::array<bool, 4> stopEnabled{};
    std::array<bool, 3> commandEnabled{true, true, true};
    bool timerRunning = false;
    QList<Message> messages;

private:
    static QString onOff(bool on) { return on ? u"on"_s : u"off"_s; }

    QStringList &m_log;
};

} // namespace porukano
