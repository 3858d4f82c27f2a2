#pragma once

#include "DataDocument.h"
#include "DocumentEdits.h"

#include <QObject>

#include <functional>
#include <stop_token>

class QUndoStack;

namespace porukano {

// One data file open in the editor: the document and the undo history of
// its edits. Every change of the content goes through apply(), which makes
// it one step on the undo stack; the views listen to contentChanged().
class DataEditorSession final : public QObject
{
    Q_OBJECT

public:
    explicit DataEditorSession(DataDocument document, QObject *parent = nullptr);
    ~DataEditorSession() override;

    const DataDocument &document() const { return m_document; }
    const DocumentContent &content() const { return m_document.content(); }
    QUndoStack *undoStack() const { return m_undo; }

    // Makes an accepted edit one undoable step; true when it changed
    // anything. A refused edit changes nothing: the caller explains it.
    bool apply(const DocumentEdit &edit);

    bool isModified() const;
    // The file's name as the window and the checker's report call it.
    QString displayName() const;
    // Saves where the file came from, or (a nameless file) nowhere: false.
    DataDocument::SaveResult save(DataDocument::SaveMode mode = DataDocument::SaveMode::RefuseIfChanged);
    DataDocument::SaveResult saveAs(const QString &path, const DataFileFormat &format,
                                    DataDocument::SaveMode mode = DataDocument::SaveMode::RefuseIfChanged);
    // Reads the file again as another program left it. The undo history
    // goes with the old text: its lines keep the old file's bytes.
    DataDocument::OpenResult reload();
    // The text is no longer what the file holds (the file was removed):
    // closing asks, and the next save writes it.
    void markUnsaved();

    // Saves and reads of the file run on a thread of their own while the
    // window's event loop turns; meanwhile the session is busy, takes no
    // edit, and the window waits.
    bool isBusy() const { return !m_doing.isEmpty(); }
    // Asks the save or read under way to stop: a save stopped before its
    // new file takes the old one's place leaves the file as it was and the
    // text unsaved; a read leaves the text and its undo history as they were.
    void stopWork();
    // Told of each step of a save or read on the worker's thread; a test
    // holds the work there.
    void setWorkProbe(std::function<void(WorkStep)> probe) { m_probe = std::move(probe); }

signals:
    // The content is new; focus says where the edit (or its undo) was.
    void contentChanged(const EditFocus &focus);
    void modifiedChanged(bool modified);
    void pathChanged(const QString &path);
    // What the session is busy with ("保存しています…"), or empty text when
    // it is done.
    void busyChanged(const QString &doing);

private:
    class EditCommand;
    void showContent(const DocumentContent &content, const EditFocus &focus);
    void setBusy(const QString &doing);
    // The control of the next save or read, with a stop of its own.
    WorkControl newWork();

    DataDocument m_document;
    QUndoStack *m_undo = nullptr;
    QString m_doing;
    std::stop_source m_stop;
    std::function<void(WorkStep)> m_probe;
};

} // namespace porukano
