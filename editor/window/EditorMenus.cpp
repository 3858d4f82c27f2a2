/*
 * Fills the window's menu bar and routes each command to the object that carries it out. File
 * commands go to the file commands object, undo and redo come from the session's undo stack, and
 * item and section actions are taken ready-made from their panels. Choosing duplicates is passed
 * on as a signal. Everything is built once in the constructor, which also adds an Escape action
 * that appears in no menu.
 */
#include "EditorMenus.h"

#include "DataEditorSession.h"
#include "EditNotice.h"
#include "EditorFileCommands.h"
#include "FindPanel.h"
#include "ItemSelection.h"
#include "ItemsPanel.h"
#include "SectionListPanel.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

EditorMenus::EditorMenus(QMainWindow &window, const Parts &parts) : QObject(&window), m_window(window), m_parts(parts)
{
    // Menus stand in the bar in the order they are added: file, edit, then sections.
    buildFileMenu();
    buildEditMenu();

    // Escape closes the notice, then the find bar, wherever the focus is.
    auto *escape = new QAction(&m_window);
    escape->setObjectName(u"EscapeAction"_s);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, &EditorMenus::EscapeAction_Triggered);
    // The action belongs to no menu, so it must be added to the window itself; a shortcut works
    // only for an action that sits on some widget.
    m_window.addAction(escape);

    QMenu *sections = m_window.menuBar()->addMenu(u"セクション(&S)"_s);
    // These are the panel's own action objects, not copies, so a key and its menu entry trigger
    // the same thing.
    sections->addActions(m_parts.sections.keyActions());
}

void EditorMenus::buildFileMenu()
{
    QMenu *file = m_window.menuBar()->addMenu(u"ファイル(&F)"_s);
    QAction *open = file->addAction(u"開く(&O)..."_s, this, &EditorMenus::OpenAction_Triggered);
    open->setObjectName(u"OpenAction"_s);
    open->setShortcut(QKeySequence::Open);
    QAction *save = file->addAction(u"保存(&S)"_s, this, &EditorMenus::SaveAction_Triggered);
    save->setObjectName(u"SaveAction"_s);
    save->setShortcut(QKeySequence::Save);
    QAction *saveAs = file->addAction(u"名前を付けて保存(&A)..."_s, this, &EditorMenus::SaveAsAction_Triggered);
    saveAs->setObjectName(u"SaveAsAction"_s);
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    // This calls the window's close() directly, so the menu entry takes the same path as the
    // window's close button.
    QAction *closeAction = file->addAction(u"閉じる(&C)"_s, &m_window, &QWidget::close);
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
}

void EditorMenus::buildEditMenu()
{
    QMenu *edit = m_window.menuBar()->addMenu(u"編集(&E)"_s);
    // The stack keeps this action's enabled state and text up to date. The text given is a prefix:
    // the name of the next command to undo is appended to it, and with nothing to undo the action
    // is disabled.
    QAction *undo = m_parts.session.undoStack()->createUndoAction(&m_window, u"元に戻す"_s);
    undo->setObjectName(u"UndoAction"_s);
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_parts.session.undoStack()->createRedoAction(&m_window, u"やり直し"_s);
    redo->setObjectName(u"RedoAction"_s);
    // Redo answers to either of two keys, Ctrl+Shift+Z and Ctrl+Y, whatever the platform's
    // standard one is.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    ItemsPanel &items = m_parts.items;
    // The item actions come from the panel with the keys they already have, so no shortcut is set
    // here.
    edit->addActions(items.itemKeyActions());
    edit->addSeparator();
    edit->addAction(u"項目を並べ替え"_s, &items, &ItemsPanel::sortItems);
    edit->addAction(u"重複した項目を削除"_s, &items, &ItemsPanel::removeDuplicateItems);
    edit->addAction(u"重複した項目を選択"_s, this, &EditorMenus::SelectDuplicatesAction_Triggered);
    edit->addMenu(items.selection().moveMenu());
    edit->addSeparator();
    // Ctrl+H is the game's history; the editor's own replace is Ctrl+R.
    QAction *findAction = edit->addAction(u"検索(&F)..."_s, this, &EditorMenus::FindAction_Triggered);
    findAction->setObjectName(u"FindAction"_s);
    findAction->setShortcut(QKeySequence::Find);
    QAction *replaceAction = edit->addAction(u"置換(&R)..."_s, this, &EditorMenus::ReplaceAction_Triggered);
    replaceAction->setObjectName(u"ReplaceAction"_s);
    replaceAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
}

// --- Event handlers ----------------------------------------------------------

void EditorMenus::OpenAction_Triggered()
{
    m_parts.file.openAnother();
}

void EditorMenus::SaveAction_Triggered()
{
    m_parts.file.saveFile();
}

void EditorMenus::SaveAsAction_Triggered()
{
    m_parts.file.saveFileAs();
}

void EditorMenus::SelectDuplicatesAction_Triggered()
{
    // The menu makes no selection itself; whoever is connected to the signal does.
    emit duplicatesWanted();
}

void EditorMenus::FindAction_Triggered()
{
    m_parts.find.openFind();
}

void EditorMenus::ReplaceAction_Triggered()
{
    m_parts.find.openReplace();
}

void EditorMenus::EscapeAction_Triggered()
{
    // One press closes one thing. With the notice and the find bar both showing, the notice is
    // dismissed and the find bar stays for that press; with neither showing, nothing happens.
    if (m_parts.notice.isVisible())
        m_parts.notice.dismiss();
    else if (m_parts.find.isVisible())
        m_parts.find.hide();
}

} // namespace porukano
