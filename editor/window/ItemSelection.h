#pragma once

#include <QList>
#include <QObject>

class QAction;
class QListView;
class QMenu;

namespace porukano {

class EditGate;

// The commands over every chosen item of the item list at once: delete,
// move up, down or between two items, cut, copy as plain lines, and move
// to another section, from a menu of the sections or by dragging the items
// onto one in the section list. Each is one step of undo.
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
    // Where new items go in the shown section s: after the last chosen
    // one, or at the end.
    int insertionRow(int s) const;

    // The list's keys, and the menu of the sections to move to.
    QList<QAction *> actions() const { return m_actions; }
    QMenu *moveMenu() const { return m_moveMenu; }

    // The named operations.
    bool remove();
    // Every chosen item moves by delta rows, together.
    bool moveBy(int delta);
    // Moves the items ks to stand before row, as a drag within the list does.
    bool moveBefore(const QList<int> &ks, int row);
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
