#pragma once

#include <QList>
#include <QObject>

class QAction;
class QListView;
class QMenu;

namespace porukano {

class EditGate;

// The commands over every chosen item of the item list at once: cut, copy
// as plain lines, and move to another section, from a menu of the sections
// or by dragging the items onto one in the section list. Each is one step
// of undo.
class ItemSelection final : public QObject
{
    Q_OBJECT

public:
    ItemSelection(const EditGate &edits, QListView *itemList, QObject *parent = nullptr);

    // The section whose items the list shows, or -1.
    void setSection(int s) { m_section = s; }
    int section() const { return m_section; }
    QList<int> selected() const;
    // Chooses the items ks, the first of them current.
    void select(const QList<int> &ks);

    // The list's keys, and the menu of the sections to move to.
    QList<QAction *> actions() const { return m_actions; }
    QMenu *moveMenu() const { return m_moveMenu; }

    // The named operations.
    bool copy() const;
    bool cut();
    bool moveTo(int to);
    bool moveDropped(int from, const QList<int> &ks, int to);

private:
    void MoveMenu_AboutToShow();
    void CutAction_Triggered();
    void CopyAction_Triggered();

    const EditGate &m_edits;
    QListView *m_list = nullptr;
    QMenu *m_moveMenu = nullptr;
    QList<QAction *> m_actions;
    int m_section = -1;
};

} // namespace porukano
