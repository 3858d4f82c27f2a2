/*
 * Builds the column that shows one section's items and comments, and routes its buttons, keys and
 * drops to the edits behind them. Two models feed the two lists; commands on the chosen items go
 * through ItemSelection, new and pasted items through NewItemBox, and sorting, removing duplicates
 * and comment edits straight to the EditGate. showSection() gives the section number to both
 * models and the selection, which must agree on it, and refresh() brings the count and the
 * new-item box up to date. Buttons and keys for the same command meet in one method, so they
 * cannot drift apart.
 */
#include "ItemsPanel.h"

#include "CheckingDelegate.h"
#include "DataEditorModels.h"
#include "EditGate.h"
#include "EditorWidgets.h"
#include "ItemDrag.h"
#include "ItemRules.h"
#include "ItemSelection.h"
#include "NewItemBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

ItemsPanel::ItemsPanel(DataEditorSession &session, const EditGate &edits, QWidget *parent)
    : QWidget(parent)
    , m_edits(edits)
    , m_itemModel(new ItemListModel(session, this))
    , m_commentModel(new CommentListModel(session, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    // The order is fixed: buildItems() and buildComments() add to the column from top to bottom,
    // and buildActions() needs both lists and the new-item box to exist.
    buildItems();
    buildComments();
    buildActions();
    // buildActions() assigns m_itemKeys as a whole, so the cut and copy actions have to be
    // appended after it.
    m_itemKeys += m_selection->actions();
    connect(m_itemModel, &ItemListModel::refused, this, &ItemsPanel::ItemModel_Refused);
    connect(m_itemModel, &ItemListModel::itemsDroppedBefore, this, &ItemsPanel::ItemModel_ItemsDroppedBefore);
    connect(m_commentModel, &CommentListModel::refused, this, &ItemsPanel::CommentModel_Refused);
}

void ItemsPanel::buildItems()
{
    // The cast holds because the constructor installs a QVBoxLayout before it calls this;
    // buildComments() relies on the same.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    m_itemCount = wrappingLabel(QString(), this);
    m_itemCount->setObjectName(u"ItemCount"_s);
    layout->addWidget(m_itemCount);
    m_itemList = new ItemDragView(this);
    m_itemList->setObjectName(u"ItemList"_s);
    m_itemList->setAccessibleName(u"項目"_s);
    m_itemList->setModel(m_itemModel);
    m_itemList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_itemList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::SelectedClicked);
    m_itemList->setUniformItemSizes(true);
    // The chosen items are dragged onto a section in the section list, or
    // between two items of this one.
    m_itemList->setDragEnabled(true);
    m_itemList->setAcceptDrops(true);
    m_itemList->setDragDropMode(QAbstractItemView::DragDrop);
    // ItemDragView::startDrag() passes this on to the drag, so a drag without modifier keys is
    // offered as a move.
    m_itemList->setDefaultDropAction(Qt::MoveAction);
    m_itemList->setDropIndicatorShown(true);
    // The callback looks up m_newItems and the encoding when it runs, so it can be set before the
    // new-item box exists, and it checks against the encoding in force at that moment.
    m_itemList->setItemDelegate(new CheckingDelegate(
        [this](const QString &text) { showTypingCheck(checkItemInFile(text, m_edits.encoding())); }, m_itemList));
    // The stretch of 3 here against 1 for the comment list shares the spare height between them
    // three to one.
    layout->addWidget(m_itemList, 3);
    // The new-item box adds after the chosen items.
    m_selection = new ItemSelection(m_edits, m_itemList, this);
    // The box holds on to the selection by reference in its constructor call, so m_selection must
    // be made first.
    m_newItems = new NewItemBox(m_edits, *m_selection, this);
    layout->addWidget(m_newItems);

    auto *removeButton = editorButton(u"削除"_s, this, u"RemoveItemButton"_s);
    auto *upButton = editorButton(u"上へ"_s, this, u"ItemUpButton"_s);
    auto *downButton = editorButton(u"下へ"_s, this, u"ItemDownButton"_s);
    auto *pasteButton = editorButton(u"まとめて貼り付け"_s, this, u"PasteButton"_s);
    auto *sortButton = editorButton(u"並べ替え"_s, this, u"SortButton"_s);
    auto *uniqueButton = editorButton(u"重複を削除"_s, this, u"UniqueButton"_s);
    // Two rows, so that the column stays narrow enough for a small screen.
    auto *itemButtons = new QHBoxLayout;
    auto *listButtons = new QHBoxLayout;
    for (QPushButton *b : {removeButton, upButton, downButton})
        itemButtons->addWidget(b);
    for (QPushButton *b : {pasteButton, sortButton, uniqueButton})
        listButtons->addWidget(b);
    layout->addLayout(itemButtons);
    layout->addLayout(listButtons);
    connect(removeButton, &QPushButton::clicked, this, &ItemsPanel::RemoveItemButton_Click);
    connect(upButton, &QPushButton::clicked, this, &ItemsPanel::ItemUpButton_Click);
    connect(downButton, &QPushButton::clicked, this, &ItemsPanel::ItemDownButton_Click);
    connect(pasteButton, &QPushButton::clicked, this, &ItemsPanel::PasteButton_Click);
    connect(sortButton, &QPushButton::clicked, this, &ItemsPanel::SortButton_Click);
    connect(uniqueButton, &QPushButton::clicked, this, &ItemsPanel::UniqueButton_Click);
}

void ItemsPanel::buildComments()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(wrappingLabel(u"コメント（「;」で始まる行と空行。ゲームには出ません）"_s, this));
    m_commentList = new QListView(this);
    m_commentList->setObjectName(u"CommentList"_s);
    m_commentList->setAccessibleName(u"コメント"_s);
    m_commentList->setModel(m_commentModel);
    // Comment lines have a check of their own, which takes no encoding, but its outcome appears in
    // the same place as that of the items.
    m_commentList->setItemDelegate(
        new CheckingDelegate([this](const QString &text) { showTypingCheck(checkCommentLine(text)); }, m_commentList));
    m_commentList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::SelectedClicked);
    layout->addWidget(m_commentList, 1);
    auto *buttons = new QHBoxLayout;
    auto *addButton = editorButton(u"コメントを追加"_s, this, u"AddCommentButton"_s);
    auto *removeButton = editorButton(u"コメントを削除"_s, this, u"RemoveCommentButton"_s);
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(addButton, &QPushButton::clicked, this, &ItemsPanel::AddCommentButton_Click);
    connect(removeButton, &QPushButton::clicked, this, &ItemsPanel::RemoveCommentButton_Click);
}

void ItemsPanel::buildActions()
{
    // Keys of the item list: they act on the items while the list has the
    // focus, and leave the text boxes their own Delete and Ctrl+V.
    QAction *insert =
        viewAction(m_itemList, u"項目を追加(&I)"_s, {QKeySequence(Qt::Key_Insert)}, u"InsertItemAction"_s);
    // Insert opens no empty row in the list; it leads to the new-item box, where the text is typed
    // and checked before it is added.
    connect(insert, &QAction::triggered, m_newItems, &NewItemBox::focusBox);
    QAction *remove = viewAction(m_itemList, u"項目を削除(&D)"_s, {QKeySequence::Delete}, u"DeleteItemsAction"_s);
    connect(remove, &QAction::triggered, this, &ItemsPanel::removeSelectedItems);
    QAction *paste =
        viewAction(m_itemList, u"項目をまとめて貼り付け(&P)"_s, {QKeySequence::Paste}, u"PasteItemsAction"_s);
    connect(paste, &QAction::triggered, this, &ItemsPanel::pasteClipboard);
    QAction *up = viewAction(m_itemList, u"項目を上へ"_s, {QKeySequence(Qt::CTRL | Qt::Key_Up)}, u"ItemUpAction"_s);
    connect(up, &QAction::triggered, this, &ItemsPanel::ItemUpAction_Triggered);
    QAction *down =
        viewAction(m_itemList, u"項目を下へ"_s, {QKeySequence(Qt::CTRL | Qt::Key_Down)}, u"ItemDownAction"_s);
    connect(down, &QAction::triggered, this, &ItemsPanel::ItemDownAction_Triggered);
    // Only the item list's actions are gathered here; the two for comments below work on their
    // list but are not part of m_itemKeys.
    m_itemKeys = {insert, remove, paste, up, down};

    QAction *deleteComment =
        viewAction(m_commentList, u"コメントを削除"_s, {QKeySequence::Delete}, u"DeleteCommentAction"_s);
    connect(deleteComment, &QAction::triggered, this, &ItemsPanel::removeCurrentComment);
    QAction *insertComment =
        viewAction(m_commentList, u"コメントを追加"_s, {QKeySequence(Qt::Key_Insert)}, u"InsertCommentAction"_s);
    connect(insertComment, &QAction::triggered, this, &ItemsPanel::addComment);
}

// The item model's number is the one the panel goes by. It may name a section that has since gone,
// so the operations pass it through existing() before they use it.
int ItemsPanel::section() const
{
    return m_itemModel->section();
}

// All three keep their own copy of the number. If one were left out, the commands would act on a
// section other than the one in view. The count label is not set here but in refresh().
void ItemsPanel::showSection(int s)
{
    m_selection->setSection(s);
    m_itemModel->setSection(s);
    m_commentModel->setSection(s);
}

// Without an existing section the new-item box stops taking text and the label asks for a section
// to be chosen; otherwise the label gives the item count beside the limit for one section.
void ItemsPanel::refresh()
{
    const int s = m_edits.existing(section());
    m_newItems->setTakesText(s >= 0);
    if (s >= 0)
        m_itemCount->setText(u"項目 %1 個（1 セクション %2 個まで）"_s.arg(m_edits.content().sections[s].itemCount())
                                 .arg(maxItemsPerSection()));
    else
        m_itemCount->setText(u"セクションを選んでください。"_s);
}

QList<int> ItemsPanel::selectedItems() const
{
    return m_selection->selected();
}

void ItemsPanel::selectItem(int k)
{
    // A row that is not in the model leaves the selection alone; k equal to the row count is
    // already too far.
    if (k < 0 || k >= m_itemModel->rowCount())
        return;
    // The item the edit was about becomes the one selection, so that the
    // next Delete or move acts on it alone.
    m_itemList->selectionModel()->setCurrentIndex(m_itemModel->index(k), QItemSelectionModel::ClearAndSelect);
    m_itemList->scrollTo(m_itemModel->index(k));
}

void ItemsPanel::selectItems(const QList<int> &ks)
{
    m_selection->select(ks);
}

// An index out of range is ignored, so the current comment stays.
void ItemsPanel::selectComment(int c)
{
    if (c >= 0 && c < m_commentModel->rowCount())
        m_commentList->setCurrentIndex(m_commentModel->index(c));
}

// The new-item box shows the outcome for text typed in either list too, so there is one place to
// look while typing.
void ItemsPanel::showTypingCheck(const TextCheck &check)
{
    m_newItems->showCheck(check);
}

// --- Operations --------------------------------------------------------------

bool ItemsPanel::addItems(const QStringList &texts)
{
    return m_newItems->addItems(texts);
}

void ItemsPanel::removeSelectedItems()
{
    m_selection->remove();
}

// In spite of the name this moves all the chosen items; the current one alone moves when nothing
// is selected, as ItemSelection::selected() falls back on it.
void ItemsPanel::moveCurrentItem(int delta)
{
    m_selection->moveBy(delta);
}

bool ItemsPanel::moveItemsBefore(const QList<int> &ks, int row)
{
    return m_selection->moveBefore(ks, row);
}

bool ItemsPanel::pasteItems(const QString &text)
{
    return m_newItems->pasteItems(text);
}

// The Paste key and the button both come here, so they read the clipboard in the same way; whether
// anything was added is not reported.
void ItemsPanel::pasteClipboard()
{
    pasteItems(QApplication::clipboard()->text());
}

// Works on the whole section, whatever items are chosen, as removeDuplicateItems() does too.
void ItemsPanel::sortItems()
{
    const int s = m_edits.existing(section());
    if (s >= 0)
        m_edits.apply(DocumentEdits::sortItems(m_edits.content(), s));
}

void ItemsPanel::removeDuplicateItems()
{
    const int s = m_edits.existing(section());
    if (s >= 0)
        m_edits.apply(DocumentEdits::removeDuplicateItems(m_edits.content(), s));
}

void ItemsPanel::addComment()
{
    const int s = m_edits.existing(section());
    if (s < 0)
        return;
    // The count is also the index just past the last comment, so the new one goes to the end: with
    // 3 comments it is inserted at 3.
    const int c = m_edits.content().sections[s].commentCount();
    // The new line starts as "; ", which already marks it as a comment. The editor opens after a
    // successful edit only, and on the comment that is current by then, so it depends on the edit
    // having made the new line current.
    if (m_edits.apply(DocumentEdits::insertComment(m_edits.content(), s, c, u"; "_s))) {
        const QModelIndex current = m_commentList->currentIndex();
        if (current.isValid())
            m_commentList->edit(current);
    }
}

// Goes by the current comment, not by a selection, so one comment is removed at a time.
void ItemsPanel::removeCurrentComment()
{
    const int s = m_edits.existing(section());
    const QModelIndex current = m_commentList->currentIndex();
    if (s >= 0 && current.isValid())
        m_edits.apply(DocumentEdits::removeComment(m_edits.content(), s, current.row()));
}

// --- Event handlers ----------------------------------------------------------

void ItemsPanel::RemoveItemButton_Click()
{
    removeSelectedItems();
}

// Up is a delta of -1 because row 0 is at the top; the down button and the two key actions follow
// the same rule.
void ItemsPanel::ItemUpButton_Click()
{
    moveCurrentItem(-1);
}

void ItemsPanel::ItemDownButton_Click()
{
    moveCurrentItem(1);
}

void ItemsPanel::PasteButton_Click()
{
    pasteClipboard();
}

void ItemsPanel::SortButton_Click()
{
    sortItems();
}

void ItemsPanel::UniqueButton_Click()
{
    removeDuplicateItems();
}

void ItemsPanel::AddCommentButton_Click()
{
    addComment();
}

void ItemsPanel::RemoveCommentButton_Click()
{
    removeCurrentComment();
}

void ItemsPanel::ItemUpAction_Triggered()
{
    moveCurrentItem(-1);
}

void ItemsPanel::ItemDownAction_Triggered()
{
    moveCurrentItem(1);
}

// The model reports a drop between two items and this makes the edit, so a drag within the list
// goes through the gate as the other moves do.
void ItemsPanel::ItemModel_ItemsDroppedBefore(const QList<int> &ks, int row)
{
    moveItemsBefore(ks, row);
}

// An edit the model turned down while an item was edited in place is given to the gate together
// with a callback, which puts the gate's replacement text into the same item. The section and row
// are copied when the refusal arrives, so the callback does not depend on which section is shown
// when it runs.
void ItemsPanel::ItemModel_Refused(const DocumentEdit &edit, int row)
{
    const int s = m_itemModel->section();
    m_edits.apply(edit, [this, s, row](const QString &safe) {
        m_edits.apply(DocumentEdits::setItem(m_edits.content(), s, row, safe));
    });
}

void ItemsPanel::CommentModel_Refused(const DocumentEdit &edit, int row)
{
    // Read from the comment model, since the refused row counts that model's comments; the
    // callback therefore ends in setComment() and not setItem().
    const int s = m_commentModel->section();
    m_edits.apply(edit, [this, s, row](const QString &safe) {
        m_edits.apply(DocumentEdits::setComment(m_edits.content(), s, row, safe));
    });
}

} // namespace porukano
