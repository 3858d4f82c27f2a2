#pragma once

#include "DataDocument.h"
#include "DocumentEdits.h"

#include <QObject>

#include <functional>

class QMainWindow;

namespace porukano {

class DataEditorSession;
class DiskWatch;
class EditGate;
class EditNotice;
class EditorFileChooser;
class MessagePresenter;
class SectionFormPanel;

// The file side of one editor window: save, save as, the question about
// unsaved changes, another file opened in the window's place, and the watch
// on the file for what other programs do to it.
class EditorFileCommands final : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        DataEditorSession &session;
        EditGate &edits;
        EditNotice &notice;
        SectionFormPanel &form;
        MessagePresenter *messages = nullptr;
        EditorFileChooser *files = nullptr;
        // Makes a file that was just saved the current data file.
        std::function<void(const QString &)> makeCurrent;
    };
    // Opens the chosen file in an editor window and gives that window, or
    // nothing when it cannot be read.
    using Opener = std::function<QWidget *(const QString &)>;

    EditorFileCommands(QMainWindow &window, Parts parts);

    DiskWatch &disk() { return *m_disk; }
    void setOpener(Opener opener) { m_open = std::move(opener); }

    bool saveFile();
    bool saveFileAs();
    // Asks about unsaved changes; false when the player wants to stay.
    bool maybeSave();
    // Asks about unsaved changes, then for another file, which takes the
    // window's place; false when nothing was opened.
    bool openAnother();
    // Whether the window may close now (asking about unsaved changes).
    bool mayClose();

signals:
    // A save stopped at this place of the content, which the window shows.
    void saveStopped(const EditFocus &where);
    void saved();

private:
    bool finishSave(const DataDocument::SaveResult &result, TextEncoding encoding);
    // Offers on the notice the look-alike of an item the encoding cannot
    // hold, which a failed save stopped at.
    void offerEncodableItem(const EditFocus &where, TextEncoding encoding);
    QString suggestedPath() const;

    QMainWindow &m_window;
    Parts m_parts;
    DiskWatch *m_disk = nullptr;
    Opener m_open;
    // Closing after another file was opened in the window's place: the
    // unsaved changes were asked about already.
    bool m_closeWithoutAsking = false;
};

} // namespace porukano
