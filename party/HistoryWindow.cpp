/*
 * Shows the history model in a table and lets the player copy, mark, delete, clear and save games
 * or make a picture of one. Buttons, keys and menu items lead to shared methods that mostly work
 * on the selected rows. The model carries out each change, and a false result from it brings up a
 * warning box. Signals from the model and the selection keep the buttons and the status line
 * current. The last deletion stays in m_lastRemoval until it is undone, replaced by another one,
 * or the window is hidden.
 */
#include "HistoryWindow.h"

#include "CardPicture.h"
#include "HistoryModel.h"
#include "MessagePresenter.h"
#include "PartyDialogs.h"
#include "SentenceCard.h"
#include "WholeWrite.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

// The model is used by reference and has to outlive the window. The order of the steps matters:
// the header's columns and the table's selection model exist only once the model is set.
HistoryWindow::HistoryWindow(HistoryModel &model, PartyDialogs &dialogs, MessagePresenter &messages, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_model(model)
    , m_dialogs(dialogs)
    , m_messages(messages)
{
    setObjectName(u"HistoryWindow"_s);
    setWindowTitle(u"履歴 - ポルカノ？"_s);
    resize(760, 420);

    m_table = new QTableView(this);
    m_table->setObjectName(u"HistoryTable"_s);
    m_table->setAccessibleName(u"これまでの文"_s);
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    // Tab leaves the list for the buttons below it; the arrow keys walk it.
    m_table->setTabKeyNavigation(false);
    // Lets eventFilter see the table's key presses before the table does.
    m_table->installEventFilter(this);
    // Cuts long text in the middle, so that both its beginning and its end stay readable.
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(HistoryModel::FavouriteColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(HistoryModel::StarsColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(HistoryModel::TimeColumn, QHeaderView::ResizeToContents);
    // The sentence takes the width the other columns leave.
    m_table->horizontalHeader()->setSectionResizeMode(HistoryModel::SentenceColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(HistoryModel::FileColumn, QHeaderView::Interactive);

    m_copy = new QPushButton(u"コピー(&C)"_s, this);
    m_copy->setObjectName(u"CopyButton"_s);
    m_favourite = new QPushButton(u"お気に入り(&F)"_s, this);
    m_favourite->setObjectName(u"FavouriteButton"_s);
    m_delete = new QPushButton(u"削除(&D)"_s, this);
    m_delete->setObjectName(u"DeleteButton"_s);
    m_clear = new QPushButton(u"すべて削除(&A)..."_s, this);
    m_clear->setObjectName(u"ClearButton"_s);
    m_save = new QPushButton(u"保存(&S)..."_s, this);
    m_save->setObjectName(u"SaveButton"_s);
    auto *close = new QPushButton(u"閉じる"_s, this);
    close->setObjectName(u"CloseButton"_s);
    connect(m_copy, &QPushButton::clicked, this, &HistoryWindow::CopyButton_Click);
    connect(m_favourite, &QPushButton::clicked, this, &HistoryWindow::FavouriteButton_Click);
    connect(m_delete, &QPushButton::clicked, this, &HistoryWindow::DeleteButton_Click);
    connect(m_clear, &QPushButton::clicked, this, &HistoryWindow::ClearButton_Click);
    connect(m_save, &QPushButton::clicked, this, &HistoryWindow::SaveButton_Click);
    connect(close, &QPushButton::clicked, this, &HistoryWindow::CloseButton_Click);

    // A game's sentence card, from the list's context menu or the button's.
    m_copyCard = new QAction(u"画像をコピー(&P)"_s, this);
    m_copyCard->setObjectName(u"CopyCardItem"_s);
    m_saveCard = new QAction(u"画像を保存(&S)..."_s, this);
    m_saveCard->setObjectName(u"SaveCardItem"_s);
    connect(m_copyCard, &QAction::triggered, this, &HistoryWindow::CopyCardItem_Click);
    connect(m_saveCard, &QAction::triggered, this, &HistoryWindow::SaveCardItem_Click);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_table->addActions({m_copyCard, m_saveCard});
    m_picture = new QPushButton(u"画像(&I)"_s, this);
    m_picture->setObjectName(u"PictureButton"_s);
    // QPushButton::setMenu takes no ownership; the button as the menu's parent deletes it.
    auto *pictureMenu = new QMenu(m_picture);
    pictureMenu->addActions({m_copyCard, m_saveCard});
    m_picture->setMenu(pictureMenu);

    // The usual keys inside the list.
    auto *copyKey = new QAction(this);
    copyKey->setShortcut(QKeySequence::Copy);
    // The action is added to the window itself, so with this context the key works wherever the
    // focus is inside it, on a button too.
    copyKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyKey, &QAction::triggered, this, &HistoryWindow::copySelected);
    auto *deleteKey = new QAction(this);
    deleteKey->setShortcut(QKeySequence::Delete);
    deleteKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QAction::triggered, this, &HistoryWindow::deleteSelected);
    auto *undoKey = new QAction(this);
    undoKey->setShortcut(QKeySequence::Undo);
    undoKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(undoKey, &QAction::triggered, this, &HistoryWindow::undoDelete);
    auto *closeKey = new QAction(this);
    closeKey->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(closeKey, &QAction::triggered, this, &HistoryWindow::close);
    addActions({copyKey, deleteKey, undoKey, closeKey});

    // Plain text: the reason comes from the system and may name a path.
    m_status = new QLabel(this);
    m_status->setObjectName(u"HistoryStatus"_s);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->hide();

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_copy, m_picture, m_favourite, m_delete, m_clear, m_save})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // Connected to the selection model that setModel created above; setting a model again would
    // make another one, and this connection would not follow it.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &HistoryWindow::updateButtons);
    // A reset drops the selection without a selectionChanged signal, and deleting games resets the
    // model, so the buttons have to listen for it separately.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &HistoryWindow::updateButtons);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &HistoryWindow::updateButtons);
    connect(&m_model, &HistoryModel::problemChanged, this, &HistoryWindow::showProblem);
    // Asks for the row count, so the history is loaded by the time showProblem runs and a refused
    // file is told as soon as the window is made.
    updateButtons();
    showProblem();
}

// The label is hidden when there is nothing to tell, so it takes no room in the layout.
void HistoryWindow::showProblem()
{
    m_status->setText(m_model.problemText());
    m_status->setVisible(!m_model.problemText().isEmpty());
}

QList<int> HistoryWindow::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    // The selection comes in no dependable order; sorted, the rows follow the table from the
    // newest game to the oldest, and the first one is the topmost.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void HistoryWindow::updateButtons()
{
    const bool any = !selectedRows().isEmpty();
    m_copy->setEnabled(any);
    m_favourite->setEnabled(any);
    m_delete->setEnabled(any);
    m_picture->setEnabled(any);
    m_copyCard->setEnabled(any);
    m_saveCard->setEnabled(any);
    // Clearing and saving act on the whole list, so they depend on its rows and not on the
    // selection.
    const bool entries = m_model.rowCount() > 0;
    m_clear->setEnabled(entries);
    m_save->setEnabled(entries);
}

// Puts one line a game on the clipboard, newest first. With nothing selected the clipboard keeps
// what it had.
void HistoryWindow::copySelected()
{
    QStringList lines;
    for (const int row : selectedRows())
        lines << m_model.copiedText(row);
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(u'\n'));
}

void HistoryWindow::toggleFavourite()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // Mixed selections become favourites; all-favourite ones are unmarked.
    bool allFavourite = true;
    // One favourite and one plain row give false, so both are marked; two favourites give true, so
    // both are unmarked.
    for (const int row : rows)
        allFavourite = allFavourite && m_model.isFavourite(row);
    if (!m_model.setFavourite(rows, !allFavourite))
        reportUnsaved();
}

void HistoryWindow::deleteSelected()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // A favourite is kept on purpose: one key must not take it away.
    const bool favourites = std::any_of(rows.begin(), rows.end(), [this](int row) { return m_model.isFavourite(row); });
    if (favourites && !m_dialogs.confirm(this, u"選んだ文にはお気に入りが含まれています。削除してもよろしいですか？"_s))
        return;
    RemovedGames removed;
    const bool written = m_model.removeGames(rows, &removed);
    // Kept even when the write failed, because the games have left the list either way. It
    // replaces the deletion before it, so only the latest can be undone.
    m_lastRemoval = removed;
    if (!written)
        reportUnsaved();
}

void HistoryWindow::undoDelete()
{
    if (m_lastRemoval.isEmpty())
        return;
    // Emptied before the games go back, so that a second undo finds nothing and cannot insert them
    // twice.
    const RemovedGames removed = std::exchange(m_lastRemoval, {});
    if (!m_model.restoreGames(removed))
        reportUnsaved();
}

bool HistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The first arrow key in a list with nothing chosen yet chooses its
    // first entry, rather than moving past it from where the view put its
    // cursor on getting the focus.
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && selectedRows().isEmpty() && m_model.rowCount() > 0) {
            m_table->selectRow(0);
            // The next arrow key moves on from the current index, so it has to sit on the row just
            // selected.
            m_table->setCurrentIndex(m_model.index(0, HistoryModel::SentenceColumn));
            // Keeps the key from the table, which would otherwise move on from the first row at
            // once.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryWindow::hideEvent(QHideEvent *event)
{
    // Undo lasts while the window is open.
    m_lastRemoval = {};
    QWidget::hideEvent(event);
}

// Unlike deleteSelected this keeps no copy for undo, and it asks even when no game is a favourite.
void HistoryWindow::clearAll()
{
    if (m_model.rowCount() == 0)
        return;
    if (!m_dialogs.confirm(this, u"履歴をすべて削除します。お気に入りも消えます。よろしいですか？"_s))
        return;
    if (!m_model.clearAll())
        reportUnsaved();
}

void HistoryWindow::saveList()
{
    const QString suggested = u"porukano-history-%1.txt"_s.arg(QDate::currentDate().toString(u"yyyyMMdd"_s));
    const QString path =
        m_dialogs.saveFileName(this, u"履歴を保存"_s, u"タブ区切りテキスト (*.txt *.tsv)"_s, suggested);
    // An empty path means that no file was chosen.
    if (path.isEmpty())
        return;
    // QSaveFile replaces a file already at the path only when its commit succeeds, so a failed
    // save leaves the earlier one whole.
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    const QString reason = commitWhole(file, m_model.tableText().toUtf8());
    if (reason.isEmpty())
        return;
    Message message;
    message.text = u"履歴を保存できませんでした（%1）"_s.arg(reason);
    message.detail = path;
    message.icon = QMessageBox::Warning;
    m_messages.present(this, message);
}

// Picks the one game a picture is made of, or -1 with nothing selected. The current row can lie
// outside the selection, for instance after a Ctrl+click that deselects it: with rows 2 and 5
// selected, current row 5 gives 5, but current row 3 gives 2.
int HistoryWindow::cardRow() const
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return -1;
    const int current = m_table->currentIndex().row();
    return rows.contains(current) ? current : rows.constFirst();
}

void HistoryWindow::copyCard()
{
    const int row = cardRow();
    if (row >= 0)
        copyCardPicture(SentenceCard::fromEntry(m_model.entry(row)).render());
}

void HistoryWindow::saveCard()
{
    const int row = cardRow();
    if (row < 0)
        return;
    // A copy of the game, so the picture and the time passed along belong together whatever
    // happens to the list meanwhile.
    const HistoryEntry entry = m_model.entry(row);
    saveCardPicture(this, SentenceCard::fromEntry(entry).render(), entry.time, m_dialogs, m_messages);
}

// The store keeps the change in memory, so it holds until the program ends. This box comes with
// each failed change made here, whereas the status line changes only when the problem text does.
void HistoryWindow::reportUnsaved()
{
    Message message;
    message.text = u"履歴のファイルに書き込めませんでした。この変更は次に起動したときには残っていません。"_s;
    message.icon = QMessageBox::Warning;
    m_messages.present(this, message);
}

// The button slots only pass on to the methods above, which the keys call directly, so a change in
// behaviour belongs there.
void HistoryWindow::CopyButton_Click()
{
    copySelected();
}

void HistoryWindow::FavouriteButton_Click()
{
    toggleFavourite();
}

void HistoryWindow::DeleteButton_Click()
{
    deleteSelected();
}

void HistoryWindow::ClearButton_Click()
{
    clearAll();
}

void HistoryWindow::SaveButton_Click()
{
    saveList();
}

void HistoryWindow::CloseButton_Click()
{
    close();
}

// Reached from the table's context menu and from the picture button's menu, as both hold the same
// action.
void HistoryWindow::CopyCardItem_Click()
{
    copyCard();
}

void HistoryWindow::SaveCardItem_Click()
{
    saveCard();
}

} // namespace porukano
