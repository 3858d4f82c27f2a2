#pragma once

#include "DocumentEdits.h"

#include <QList>
#include <QWidget>

class QAction;
class QLabel;
class QListView;

namespace porukano {

class CommentListModel;
class DataEditorSession;
class EditGate;
class ItemListModel;
class ItemSelection;
class NewItemBox;
struct TextCheck;

// The rest of the middle column: the chosen section's items with the buttons
// over them, the box that adds new ones, and the section's comments. The
// commands over the chosen items are the selection's, adding is the box's.
class ItemsPanel final : public QWidget
{
    Q_OBJECT

public:
    ItemsPanel(DataEditorSession &session, const EditGate &edits, QWidget *parent = nullptr);

    // The section whose items and comments are shown, or -1.
    int section() const;
    void showSection(int s);
    // Brings the count and what may be typed in line with the content.
    void refresh();
    QList<int> selectedItems() const;
    void selectItem(int k);
    // Chooses several items at once, the first of them current.
    void selectItems(const QList<int> &ks);
    // Cut, copy and move to another section, over every chosen item.
    ItemSelection &selection() const { return *m_selection; }
    void selectComment(int c);
    // The item list's own keys, for the menu.
    QList<QAction *> itemKeyActions() const { return m_itemKeys; }

    // The named operations behind the buttons and keys.
    bool addItems(const QStringList &texts);
    void removeSelectedItems();
    void moveCurrentItem(int delta);
    // Moves the items ks of the shown section to stand before row, as a
    // drag within the list does.
    bool moveItemsBefore(const QList<int> &ks, int row);
    // True when the lines were added as they were.
    bool pasteItems(const QString &text);
    void pasteClipboard();
    void sortItems();
    void removeDuplicateItems();
    void addComment();
    void removeCurrentComment();

private:
    void buildItems();
    void buildComments();
    void buildActions();
    void showTypingCheck(const TextCheck &check);

    void RemoveItemButton_Click();
    void ItemUpButton_Click();
    void ItemDownButton_Click();
    void PasteButton_Click();
    void SortButton_Click();
    void UniqueButton_Click();
    void AddCommentButton_Click();
    void RemoveCommentButton_Click();
    void ItemUpAction_Triggered();
    void ItemDownAction_Triggered();
    void ItemModel_ItemsDroppedBefore(const QList<int> &ks, int row);
    void ItemModel_Refused(const DocumentEdit &edit, int row);
    void CommentModel_Refused(const DocumentEdit &edit, int row);

    const EditGate &m_edits;
    ItemListModel *m_itemModel = nullptr;
    CommentListModel *m_commentModel = nullptr;
    QLabel *m_itemCount = nullptr;
    QListView *m_itemList = nullptr;
    NewItemBox *m_newItems = nullptr;
    QListView *m_commentList = nullptr;
    QList<QAction *> m_itemKeys;
    ItemSelection *m_selection = nullptr;
};

} // namespace porukano
