/*
 * Turns the rows chosen in the item list into edits of one section and hands them to the EditGate.
 * Each command first asks existing() whether its section is still there and takes a negative
 * answer as nothing to do; the rows come from selected() or, for a drop, from the caller. The bool
 * results tell whether the command was carried out. The section number is set from outside through
 * setSection() and has to match what the list shows, since the rows mean nothing without it.
 */
#include "ItemSelection.h"

#include "DocumentEdits.h"
#include "EditGate.h"
#include "EditorWidgets.h"
#include "PlainText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

ItemSelection::ItemSelection(const EditGate &edits, QListView *itemList, QObject *parent)
    : QObject(parent)
    , m_edits(edits)
    , m_list(itemList)
    , m_moveMenu(new QMenu(u"選んだ項目をセクションへ移動(&M)"_s, itemList))
{
    m_moveMenu->setObjectName(u"MoveItemsMenu"_s);
    connect(m_moveMenu, &QMenu::aboutToShow, this, &ItemSelection::MoveMenu_AboutToShow);
    QAction *cutAction = viewAction(m_list, u"項目を切り取り(&T)"_s, {QKeySequence::Cut}, u"CutItemsAction"_s);
    connect(cutAction, &QAction::triggered, this, &ItemSelection::CutAction_Triggered);
    QAction *copyAction = viewAction(m_list, u"項目をコピー(&C)"_s, {QKeySequence::Copy}, u"CopyItemsAction"_s);
    connect(copyAction, &QAction::triggered, this, &ItemSelection::CopyAction_Triggered);
    m_actions = {cutAction, copyAction};
}

// Gives the chosen rows in ascending order, which the selection model does not promise and
// insertionRow() relies on. When nothing is selected the current item stands in, so the list is
// empty only when there is no current item either.
QList<int> ItemSelection::selected() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && m_list->currentIndex().isValid())
        rows << m_list->currentIndex().row();
    return rows;
}

// Rows outside the model are left out, and if none remain the old selection stays. For ks {9, 2}
// in a list of 4 rows, item 2 alone is selected and made current.
void ItemSelection::select(const QList<int> &ks)
{
    QAbstractItemModel *model = m_list->model();
    QItemSelection chosen;
    for (int k : ks)
        if (k >= 0 && k < model->rowCount())
            chosen.select(model->index(k, 0), model->index(k, 0));
    if (chosen.isEmpty())
        return;
    QItemSelectionModel *selection = m_list->selectionModel();
    const QModelIndex first = chosen.first().topLeft();
    // NoUpdate moves the current item without touching the selection; the next line then replaces
    // the selection as a whole.
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(chosen, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(first);
}

// With rows 1 and 4 chosen the answer is 5; with none, in a section of 6 items, it is 6. The
// caller must pass an existing section, because s is used as an index unchecked.
int ItemSelection::insertionRow(int s) const
{
    const QList<int> chosen = selected();
    return chosen.isEmpty() ? m_edits.content().sections[s].itemCount() : chosen.last() + 1;
}

bool ItemSelection::remove()
{
    const int s = m_edits.existing(m_section);
    return s >= 0 && m_edits.apply(DocumentEdits::removeItems(m_edits.content(), s, selected()));
}

bool ItemSelection::moveBy(int delta)
{
    const int s = m_edits.existing(m_section);
    return s >= 0 && m_edits.apply(DocumentEdits::moveItems(m_edits.content(), s, selected(), delta));
}

bool ItemSelection::moveBefore(const QList<int> &ks, int row)
{
    const int s = m_edits.existing(m_section);
    return s >= 0 && m_edits.apply(DocumentEdits::moveItemsBefore(m_edits.content(), s, ks, row));
}

bool ItemSelection::copy() const
{
    const int s = m_edits.existing(m_section);
    const QList<int> ks = selected();
    if (s < 0 || ks.isEmpty())
        return false;
    QApplication::clipboard()->setText(DocumentEdits::itemsAsText(m_edits.content().sections[s], ks));
    return true;
}

bool ItemSelection::cut()
{
    const int s = m_edits.existing(m_section);
    const QList<int> ks = selected();
    if (s < 0 || ks.isEmpty())
        return false;
    // The text is taken before the edit, while the items are still in the section. It goes to the
    // clipboard only after the gate has applied the edit, so a refused cut leaves the clipboard as
    // it was.
    const QString text = DocumentEdits::itemsAsText(m_edits.content().sections[s], ks);
    if (!m_edits.apply(DocumentEdits::cutItems(m_edits.content(), s, ks)))
        return false;
    QApplication::clipboard()->setText(text);
    return true;
}

bool ItemSelection::moveTo(int to)
{
    return moveDropped(m_section, selected(), to);
}

// The source need not be the shown section, as a drop brings its own. Both ends are checked,
// because either may be gone by now.
bool ItemSelection::moveDropped(int from, const QList<int> &ks, int to)
{
    const int s = m_edits.existing(from);
    if (s < 0 || ks.isEmpty() || m_edits.existing(to) < 0)
        return false;
    return m_edits.apply(DocumentEdits::moveItemsToSection(m_edits.content(), s, ks, to));
}

void ItemSelection::MoveMenu_AboutToShow()
{
    // The entries are made anew at each opening, so they follow the sections' present titles,
    // order and number.
    m_moveMenu->clear();
    const DocumentContent &content = m_edits.content();
    const bool any = m_edits.existing(m_section) >= 0 && !selected().isEmpty();
    for (int s = 0; s < content.sectionCount(); ++s) {
        // The section's title is the file's: shown as text, its beginning
        // only, and no "&" in it is an access key.
        const QString title = content.sections[s].title();
        const QStringView head = textBeginning(title, 40);
        const QString shown = visibleText(head) + (head.size() < title.size() ? u"…"_s : QString());
        QAction *action = m_moveMenu->addAction(
            literalMenuText(u"%1. %2"_s.arg(QString::number(s + 1), title.isEmpty() ? u"（タイトルなし）"_s : shown)));
        // The section the items are already in cannot be chosen, and with no items or no section
        // every entry is greyed out.
        action->setEnabled(any && s != m_section);
        // s is captured by value: the loop variable has gone by the time an entry is triggered.
        connect(action, &QAction::triggered, this, [this, s] { moveTo(s); });
    }
}

void ItemSelection::CutAction_Triggered()
{
    cut();
}

void ItemSelection::CopyAction_Triggered()
{
    copy();
}

} // namespace porukano
