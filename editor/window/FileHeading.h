#pragma once

#include <QWidget>

class QLabel;

namespace porukano {

// The head of the editor's window, in the room the notice takes when it
// shows: the open file's name, whether it holds unsaved edits, and the
// folder it lies in. The room is kept whether a notice shows or not, so
// that nothing below it moves; this gives it something to say meanwhile.
class FileHeading final : public QWidget
{
    Q_OBJECT

public:
    explicit FileHeading(QWidget *parent = nullptr);

    // name and folder come from the file system and are shown as text;
    // an empty folder is a file not saved yet.
    void showFile(const QString &name, const QString &folder, bool modified);

    QString nameText() const;
    QString stateText() const;
    // The folder whole, as the line shows it when there is room.
    QString folderText() const { return m_folder; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideFolder();

    QLabel *m_name = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_where = nullptr;
    QString m_folder;
};

} // namespace porukano
