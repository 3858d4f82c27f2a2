#pragma once

#include "DataEditorWindow.h"
#include "EditorFileChooser.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QMenuBar;

namespace porukano {

// The "ツール(&T)" menu of the main window and the editor windows it opens.
// The main window hands over what the editor needs and asks it, before it
// closes, to close every editor (each asks about unsaved changes).
class DataEditorTools final : public QObject
{
    Q_OBJECT

public:
    struct Routes
    {
        // The current data file, or empty text.
        std::function<QString()> currentFile;
        // The open dialog of the game ("データを開く"); empty text on Cancel.
        std::function<QString()> askDataFile;
    };

    DataEditorTools(QWidget &owner, DataEditorContext context, Routes routes, EditorFileChooser *files);
    ~DataEditorTools() override;

    // Appends the menu to the bar.
    QMenu *addMenu(QMenuBar *bar);

    // The editor on the current data file (asking for one when there is
    // none); an editor already open on it comes to the front.
    DataEditorWindow *editCurrentFile();
    // A new file from the empty template or a starter file, as the player chooses.
    DataEditorWindow *newFile();
    DataEditorWindow *openEditor(DataDocument document);
    // The editor of the file at path: the one open already, or a new one;
    // nothing (and the reason told) when the file cannot be read.
    DataEditorWindow *openFile(const QString &path);

    // Told of each step of a file's read on the worker's thread; a test
    // holds the read there.
    void setWorkProbe(std::function<void(WorkStep)> probe) { m_probe = std::move(probe); }

    // Closes every editor; false when the player keeps one open.
    bool closeEditors();
    QList<DataEditorWindow *> editors() const;

private:
    void Menu4_1_Click();
    void Menu4_2_Click();

    QWidget &m_owner;
    DataEditorContext m_context;
    Routes m_routes;
    std::unique_ptr<EditorFileChooser> m_ownChooser;
    QList<QPointer<DataEditorWindow>> m_editors;
    bool m_opening = false;
    std::function<void(WorkStep)> m_probe;
};

} // namespace porukano
