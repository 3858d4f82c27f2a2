#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace porukano {

class DataEditorSession;
class FileWatch;
class MessagePresenter;

// What the editor does when another program writes or removes the file it
// has open. Without unsaved edits the file is read again and the status
// line says so; with them the player chooses: read it again (losing the
// edits), keep their own text, or save it under another name. A removed
// file stays open, as text not saved anywhere.
class DiskWatch final : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void(const QString &)> status; // a line for the status bar
        std::function<bool()> saveAs;
    };
    DiskWatch(DataEditorSession &session, MessagePresenter *messages, QWidget *window, Hooks hooks);

    // Looks at the file now, as a change told by the system does.
    void checkNow();
    // Asks what to do about a save that would overwrite another program's
    // change: true when the player wants it overwritten.
    bool askOverwrite();

private:
    void FileWatch_Changed();
    void Session_PathChanged(const QString &path);
    void Session_BusyChanged(const QString &doing);
    void askAboutEdits();

    DataEditorSession &m_session;
    MessagePresenter *m_messages = nullptr;
    QWidget *m_window = nullptr;
    Hooks m_hooks;
    FileWatch *m_watch = nullptr;
    bool m_asking = false;
    bool m_missed = false; // a change was told while the session was busy
};

} // namespace porukano
