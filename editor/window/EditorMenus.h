#pragma once

#include <QObject>

class QMainWindow;

namespace porukano {

class DataEditorSession;
class EditNotice;
class EditorFileCommands;
class FindPanel;
class ItemsPanel;
class SectionListPanel;

// The menus of an editor window (File, Edit, Sections) and its Escape key.
// The commands are the panels' and the file commands' own; the menus only
// call them.
class EditorMenus final : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        DataEditorSession &session;
        EditorFileCommands &file;
        SectionListPanel &sections;
        ItemsPanel &items;
        FindPanel &find;
        EditNotice &notice;
    };
    // Fills the window's menu bar.
    EditorMenus(QMainWindow &window, const Parts &parts);

signals:
    // "重複した項目を選択": the window chooses the items that stand twice.
    void duplicatesWanted();

private:
    void buildFileMenu();
    void buildEditMenu();

    void OpenAction_Triggered();
    void SaveAction_Triggered();
    void SaveAsAction_Triggered();
    void SelectDuplicatesAction_Triggered();
    void FindAction_Triggered();
    void ReplaceAction_Triggered();
    void EscapeAction_Triggered();

    QMainWindow &m_window;
    Parts m_parts;
};

} // namespace porukano
