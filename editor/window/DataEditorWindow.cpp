#include "DataEditorWindow.h"

#include "ApplicationIcon.h"
#include "DataEditorModels.h"
#include "DataFileReport.h"
#include "EditorFileChooser.h"
#include "ItemRules.h"
#include "MessagePresenter.h"
#include "PlainText.h"
#include "RandomSource.h"
#include "ReelGame.h"
#include "SectionTables.h"
#include "SentenceText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QString kWindowName = u"データファイルの編集"_s;

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// What the line under the new-item box says while the text is fine; it
// keeps its place, so the window does not jump while the player types.
QString entryHint()
{
    return u"Enter で追加します。何行もの言葉は「まとめて貼り付け」で 1 行 1 項目になります。"_s;
}

// Said before a limit bites: within margin of it, and past it (a file read
// as it was may already be over).
QString limitNote(int count, int limit, int margin, const QString &what)
{
    if (count > limit)
        return u"　%1が上限を超えています（ゲームが読めません）"_s.arg(what);
    if (count >= limit - margin)
        return u"　%1の上限が近づいています"_s.arg(what);
    return {};
}

QPushButton *button(const QString &text, QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    // Rows of buttons may shrink below the style's wide default, so that
    // the window fits a small screen.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 16);
    return b;
}

// An action that works while its view has the focus, and is shown with its
// key in the menu.
QAction *viewAction(QWidget *view, const QString &text, const QList<QKeySequence> &keys, const QString &name)
{
    auto *action = new QAction(text, view);
    action->setObjectName(name);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(action);
    return action;
}

// The editor of a list row in place: what is typed is checked as it is
// typed, as in the new-item box.
class CheckingDelegate final : public QStyledItemDelegate
{
public:
    CheckingDelegate(std::function<void(const QString &)> typed, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_typed(std::move(typed))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            QObject::connect(line, &QLineEdit::textEdited, line, m_typed);
        return editor;
    }

private:
    std::function<void(const QString &)> m_typed;
};

} // namespace

DataEditorWindow::DataEditorWindow(DataDocument document, const DataEditorContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_session(new DataEditorSession(std::move(document), this))
{
    setObjectName(u"DataEditor"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(applicationIcon());
    m_sectionModel = new SectionListModel(*m_session, this);
    m_itemModel = new ItemListModel(*m_session, this);
    m_commentModel = new CommentListModel(*m_session, this);
    m_reportTimer = new QTimer(this);
    m_reportTimer->setSingleShot(true);
    m_reportTimer->setInterval(150);
    connect(m_reportTimer, &QTimer::timeout, this, &DataEditorWindow::ReportTimer_Timeout);

    buildWidgets();
    buildActions();

    connect(m_session, &DataEditorSession::contentChanged, this, &DataEditorWindow::Session_ContentChanged);
    connect(m_session, &DataEditorSession::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_session, &DataEditorSession::pathChanged, this, &DataEditorWindow::updateTitle);
    connect(m_itemModel, &ItemListModel::refused, this, &DataEditorWindow::ItemModel_Refused);
    connect(m_commentModel, &CommentListModel::refused, this, &DataEditorWindow::CommentModel_Refused);

    // Names a screen reader gives the lists and boxes that have no label of
    // their own beside them.
    m_sectionList->setAccessibleName(u"セクション"_s);
    m_itemList->setAccessibleName(u"項目"_s);
    m_commentList->setAccessibleName(u"コメント"_s);
    m_itemEntry->setAccessibleName(u"新しい項目"_s);
    m_warnings->setAccessibleName(u"警告"_s);
    m_dealLabel->setAccessibleName(u"配られるセクション"_s);
    m_sentenceLabel->setAccessibleName(u"試した文"_s);

    updateTitle();
    refreshReport();
    if (m_session->content().sectionCount() > 0)
        selectSection(0);
    updateSectionFields();
    updateStatus();
    // As wide as the three columns like, but never wider than the screen.
    QSize size(1180, 720);
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() * 0.95);
    resize(size);
}

DataEditorWindow::~DataEditorWindow()
{
    // While the window goes, a list may still commit a row being edited in
    // place (hiding moves the focus); the edit may reach the document, but
    // nothing of it may reach this window, whose members are going.
    for (const QObject *sender :
         std::initializer_list<const QObject *>{m_session, m_sectionModel, m_itemModel, m_commentModel, m_reportTimer})
        disconnect(sender, nullptr, this, nullptr);
}

void DataEditorWindow::buildWidgets()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);

    // The notice that explains a refused text and offers its safe form.
    m_notice = new QFrame(central);
    m_notice->setObjectName(u"Notice"_s);
    static_cast<QFrame *>(m_notice)->setFrameShape(QFrame::StyledPanel);
    auto *noticeRow = new QHBoxLayout(m_notice);
    m_noticeLabel = plainLabel(QString(), m_notice);
    m_noticeFix = button(QString(), m_notice, u"NoticeFix"_s);
    auto *noticeClose = button(u"閉じる"_s, m_notice, u"NoticeClose"_s);
    noticeRow->addWidget(m_noticeLabel, 1);
    noticeRow->addWidget(m_noticeFix);
    noticeRow->addWidget(noticeClose);
    connect(m_noticeFix, &QPushButton::clicked, this, [this] { acceptNotice(); });
    connect(noticeClose, &QPushButton::clicked, this, &DataEditorWindow::hideNotice);
    m_notice->hide();
    outer->addWidget(m_notice);

    auto *splitter = new QSplitter(Qt::Horizontal, central);
    outer->addWidget(splitter, 1);

    // Sections.
    auto *sectionsBox = new QGroupBox(u"セクション（ファイルの順）"_s, splitter);
    auto *sectionsLayout = new QVBoxLayout(sectionsBox);
    m_sectionList = new QListView(sectionsBox);
    m_sectionList->setObjectName(u"SectionList"_s);
    m_sectionList->setModel(m_sectionModel);
    m_sectionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sectionList->setUniformItemSizes(true);
    m_sectionList->setMinimumWidth(150);
    sectionsLayout->addWidget(m_sectionList, 1);
    auto *sectionButtons = new QHBoxLayout;
    auto *addSectionButton = button(u"追加"_s, sectionsBox, u"AddSectionButton"_s);
    auto *removeSectionButton = button(u"削除"_s, sectionsBox, u"RemoveSectionButton"_s);
    auto *sectionUpButton = button(u"上へ"_s, sectionsBox, u"SectionUpButton"_s);
    auto *sectionDownButton = button(u"下へ"_s, sectionsBox, u"SectionDownButton"_s);
    for (QPushButton *b : {addSectionButton, removeSectionButton, sectionUpButton, sectionDownButton})
        sectionButtons->addWidget(b);
    sectionsLayout->addLayout(sectionButtons);
    connect(addSectionButton, &QPushButton::clicked, this, &DataEditorWindow::addSection);
    connect(removeSectionButton, &QPushButton::clicked, this, &DataEditorWindow::removeCurrentSection);
    connect(sectionUpButton, &QPushButton::clicked, this, [this] { moveCurrentSection(-1); });
    connect(sectionDownButton, &QPushButton::clicked, this, [this] { moveCurrentSection(1); });
    connect(m_sectionList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataEditorWindow::SectionList_CurrentChanged);
    connect(m_sectionModel, &QAbstractItemModel::modelReset, this, [this] {
        connect(m_sectionList->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &DataEditorWindow::SectionList_CurrentChanged, Qt::UniqueConnection);
    });

    // The chosen section.
    auto *sectionBox = new QGroupBox(u"選んだセクション"_s, splitter);
    auto *sectionLayout = new QVBoxLayout(sectionBox);
    auto *form = new QFormLayout;
    m_titleEdit = new QLineEdit(sectionBox);
    m_titleEdit->setObjectName(u"TitleEdit"_s);
    m_titleEdit->setPlaceholderText(u"段の左に出る名前（「=」の行）"_s);
    m_suffixEdit = new QLineEdit(sectionBox);
    m_suffixEdit->setObjectName(u"SuffixEdit"_s);
    m_suffixEdit->setPlaceholderText(u"どの項目にも後ろに付く言葉（「@」の行）、例: で"_s);
    form->addRow(u"タイトル(&T):"_s, m_titleEdit);
    form->addRow(u"接尾語(&U):"_s, m_suffixEdit);
    m_unusedCheck = new QCheckBox(u"使わない(&X)"_s, sectionBox);
    m_unusedCheck->setObjectName(u"UnusedCheck"_s);
    form->addRow(QString(), m_unusedCheck);
    auto *unusedNote =
        plainLabel(u"「使わない」にしたセクションはゲームで配られません（ファイルには [ENABLED] の行が入ります）。"
                   u"配られるのは、使わないでないセクションのうち最初の 4 つです。"_s,
                   sectionBox);
    form->addRow(QString(), unusedNote);
    sectionLayout->addLayout(form);
    connect(m_titleEdit, &QLineEdit::editingFinished, this, &DataEditorWindow::TitleEdit_EditingFinished);
    connect(m_suffixEdit, &QLineEdit::editingFinished, this, &DataEditorWindow::SuffixEdit_EditingFinished);
    connect(m_unusedCheck, &QCheckBox::clicked, this, &DataEditorWindow::UnusedCheck_Clicked);

    m_itemCount = plainLabel(QString(), sectionBox);
    m_itemCount->setObjectName(u"ItemCount"_s);
    sectionLayout->addWidget(m_itemCount);
    m_itemList = new QListView(sectionBox);
    m_itemList->setObjectName(u"ItemList"_s);
    m_itemList->setModel(m_itemModel);
    m_itemList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_itemList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::SelectedClicked);
    m_itemList->setUniformItemSizes(true);
    sectionLayout->addWidget(m_itemList, 3);

    auto *entryRow = new QHBoxLayout;
    m_itemEntry = new QLineEdit(sectionBox);
    m_itemEntry->setObjectName(u"ItemEntry"_s);
    m_itemEntry->setPlaceholderText(u"新しい項目を書いて Enter（選んだ項目の後ろに入ります）"_s);
    auto *addItemButton = button(u"追加"_s, sectionBox, u"AddItemButton"_s);
    entryRow->addWidget(m_itemEntry, 1);
    entryRow->addWidget(addItemButton);
    sectionLayout->addLayout(entryRow);
    m_entryCheck = plainLabel(entryHint(), sectionBox);
    m_entryCheck->setObjectName(u"EntryCheck"_s);
    sectionLayout->addWidget(m_entryCheck);
    connect(m_itemEntry, &QLineEdit::textEdited, this, &DataEditorWindow::ItemEntry_TextEdited);
    m_itemList->setItemDelegate(
        new CheckingDelegate([this](const QString &text) { showTypingCheck(checkItemText(text)); }, m_itemList));
    connect(m_itemEntry, &QLineEdit::returnPressed, this, &DataEditorWindow::ItemEntry_ReturnPressed);
    connect(addItemButton, &QPushButton::clicked, this, &DataEditorWindow::ItemEntry_ReturnPressed);

    auto *itemButtons = new QHBoxLayout;
    auto *removeItemButton = button(u"削除"_s, sectionBox, u"RemoveItemButton"_s);
    auto *itemUpButton = button(u"上へ"_s, sectionBox, u"ItemUpButton"_s);
    auto *itemDownButton = button(u"下へ"_s, sectionBox, u"ItemDownButton"_s);
    auto *pasteButton = button(u"まとめて貼り付け"_s, sectionBox, u"PasteButton"_s);
    auto *sortButton = button(u"並べ替え"_s, sectionBox, u"SortButton"_s);
    auto *uniqueButton = button(u"重複を削除"_s, sectionBox, u"UniqueButton"_s);
    // Two rows, so that the column stays narrow enough for a small screen.
    auto *listButtons = new QHBoxLayout;
    for (QPushButton *b : {removeItemButton, itemUpButton, itemDownButton})
        itemButtons->addWidget(b);
    for (QPushButton *b : {pasteButton, sortButton, uniqueButton})
        listButtons->addWidget(b);
    sectionLayout->addLayout(itemButtons);
    sectionLayout->addLayout(listButtons);
    connect(removeItemButton, &QPushButton::clicked, this, &DataEditorWindow::removeSelectedItems);
    connect(itemUpButton, &QPushButton::clicked, this, [this] { moveCurrentItem(-1); });
    connect(itemDownButton, &QPushButton::clicked, this, [this] { moveCurrentItem(1); });
    connect(pasteButton, &QPushButton::clicked, this, [this] { pasteItems(QApplication::clipboard()->text()); });
    connect(sortButton, &QPushButton::clicked, this, &DataEditorWindow::sortItems);
    connect(uniqueButton, &QPushButton::clicked, this, &DataEditorWindow::removeDuplicateItems);

    sectionLayout->addWidget(plainLabel(u"コメント（「;」で始まる行と空行。ゲームには出ません）"_s, sectionBox));
    m_commentList = new QListView(sectionBox);
    m_commentList->setObjectName(u"CommentList"_s);
    m_commentList->setModel(m_commentModel);
    m_commentList->setItemDelegate(
        new CheckingDelegate([this](const QString &text) { showTypingCheck(checkCommentLine(text)); }, m_commentList));
    m_commentList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::SelectedClicked);
    sectionLayout->addWidget(m_commentList, 1);
    auto *commentButtons = new QHBoxLayout;
    auto *addCommentButton = button(u"コメントを追加"_s, sectionBox, u"AddCommentButton"_s);
    auto *removeCommentButton = button(u"コメントを削除"_s, sectionBox, u"RemoveCommentButton"_s);
    commentButtons->addWidget(addCommentButton);
    commentButtons->addWidget(removeCommentButton);
    commentButtons->addStretch(1);
    sectionLayout->addLayout(commentButtons);
    connect(addCommentButton, &QPushButton::clicked, this, &DataEditorWindow::addComment);
    connect(removeCommentButton, &QPushButton::clicked, this, &DataEditorWindow::removeCurrentComment);

    // What the game makes of it.
    auto *liveBox = new QGroupBox(u"ゲームではこうなります"_s, splitter);
    liveBox->setMinimumWidth(240);
    auto *liveLayout = new QVBoxLayout(liveBox);
    liveLayout->addWidget(plainLabel(u"配られるセクション（上の段から）"_s, liveBox));
    m_dealLabel = plainLabel(QString(), liveBox);
    m_dealLabel->setObjectName(u"DealLabel"_s);
    m_dealLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    liveLayout->addWidget(m_dealLabel);
    liveLayout->addWidget(plainLabel(u"警告（porukano-check と同じ）"_s, liveBox));
    m_warnings = new QPlainTextEdit(liveBox);
    m_warnings->setObjectName(u"Warnings"_s);
    m_warnings->setReadOnly(true);
    liveLayout->addWidget(m_warnings, 1);
    m_tryButton = button(u"文を試す(&Y)"_s, liveBox, u"TryButton"_s);
    liveLayout->addWidget(m_tryButton);
    m_sentenceLabel = plainLabel(u"保存しなくても、いまの内容から文を引いてみられます。"_s, liveBox);
    m_sentenceLabel->setObjectName(u"SentenceLabel"_s);
    m_sentenceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    liveLayout->addWidget(m_sentenceLabel);
    connect(m_tryButton, &QPushButton::clicked, this, &DataEditorWindow::TryButton_Clicked);

    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 2);

    setCentralWidget(central);

    m_formatStatus = plainLabel(QString(), this);
    m_formatStatus->setWordWrap(false);
    m_limitStatus = plainLabel(QString(), this);
    m_limitStatus->setWordWrap(false);
    m_limitStatus->setObjectName(u"LimitStatus"_s);
    statusBar()->addWidget(m_formatStatus);
    statusBar()->addWidget(m_limitStatus, 1);
}

void DataEditorWindow::buildActions()
{
    QMenu *file = menuBar()->addMenu(u"ファイル(&F)"_s);
    QAction *save = file->addAction(u"保存(&S)"_s, this, [this] { saveFile(); });
    save->setObjectName(u"SaveAction"_s);
    save->setShortcut(QKeySequence::Save);
    QAction *saveAs = file->addAction(u"名前を付けて保存(&A)..."_s, this, [this] { saveFileAs(); });
    saveAs->setObjectName(u"SaveAsAction"_s);
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QAction *closeAction = file->addAction(u"閉じる(&C)"_s, this, &QWidget::close);
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));

    QMenu *edit = menuBar()->addMenu(u"編集(&E)"_s);
    QAction *undo = m_session->undoStack()->createUndoAction(this, u"元に戻す"_s);
    undo->setObjectName(u"UndoAction"_s);
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_session->undoStack()->createRedoAction(this, u"やり直し"_s);
    redo->setObjectName(u"RedoAction"_s);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();

    // Keys of the item list: they act on the items while the list has the
    // focus, and leave the text boxes their own Delete and Ctrl+V.
    QAction *insertItem =
        viewAction(m_itemList, u"項目を追加(&I)"_s, {QKeySequence(Qt::Key_Insert)}, u"InsertItemAction"_s);
    connect(insertItem, &QAction::triggered, m_itemEntry, qOverload<>(&QWidget::setFocus));
    QAction *deleteItems = viewAction(m_itemList, u"項目を削除(&D)"_s, {QKeySequence::Delete}, u"DeleteItemsAction"_s);
    connect(deleteItems, &QAction::triggered, this, &DataEditorWindow::removeSelectedItems);
    QAction *pasteAction =
        viewAction(m_itemList, u"項目をまとめて貼り付け(&P)"_s, {QKeySequence::Paste}, u"PasteItemsAction"_s);
    connect(pasteAction, &QAction::triggered, this, [this] { pasteItems(QApplication::clipboard()->text()); });
    QAction *itemUp = viewAction(m_itemList, u"項目を上へ"_s, {QKeySequence(Qt::CTRL | Qt::Key_Up)}, u"ItemUpAction"_s);
    connect(itemUp, &QAction::triggered, this, [this] { moveCurrentItem(-1); });
    QAction *itemDown =
        viewAction(m_itemList, u"項目を下へ"_s, {QKeySequence(Qt::CTRL | Qt::Key_Down)}, u"ItemDownAction"_s);
    connect(itemDown, &QAction::triggered, this, [this] { moveCurrentItem(1); });
    for (QAction *a : {insertItem, deleteItems, pasteAction, itemUp, itemDown})
        edit->addAction(a);
    edit->addSeparator();
    edit->addAction(u"項目を並べ替え"_s, this, &DataEditorWindow::sortItems);
    edit->addAction(u"重複した項目を削除"_s, this, &DataEditorWindow::removeDuplicateItems);

    QMenu *sections = menuBar()->addMenu(u"セクション(&S)"_s);
    QAction *addSectionAction =
        viewAction(m_sectionList, u"セクションを追加(&A)"_s, {QKeySequence(Qt::Key_Insert)}, u"AddSectionAction"_s);
    connect(addSectionAction, &QAction::triggered, this, &DataEditorWindow::addSection);
    QAction *removeSectionAction =
        viewAction(m_sectionList, u"セクションを削除(&D)"_s, {QKeySequence::Delete}, u"RemoveSectionAction"_s);
    connect(removeSectionAction, &QAction::triggered, this, &DataEditorWindow::removeCurrentSection);
    QAction *sectionUp =
        viewAction(m_sectionList, u"セクションを上へ"_s, {QKeySequence(Qt::CTRL | Qt::Key_Up)}, u"SectionUpAction"_s);
    connect(sectionUp, &QAction::triggered, this, [this] { moveCurrentSection(-1); });
    QAction *sectionDown = viewAction(m_sectionList, u"セクションを下へ"_s, {QKeySequence(Qt::CTRL | Qt::Key_Down)},
                                      u"SectionDownAction"_s);
    connect(sectionDown, &QAction::triggered, this, [this] { moveCurrentSection(1); });
    for (QAction *a : {addSectionAction, removeSectionAction, sectionUp, sectionDown})
        sections->addAction(a);

    QAction *deleteComment =
        viewAction(m_commentList, u"コメントを削除"_s, {QKeySequence::Delete}, u"DeleteCommentAction"_s);
    connect(deleteComment, &QAction::triggered, this, &DataEditorWindow::removeCurrentComment);
    QAction *insertComment =
        viewAction(m_commentList, u"コメントを追加"_s, {QKeySequence(Qt::Key_Insert)}, u"InsertCommentAction"_s);
    connect(insertComment, &QAction::triggered, this, &DataEditorWindow::addComment);
}

// --- What the window shows ---------------------------------------------------

QString DataEditorWindow::displayName() const
{
    const DataDocument &document = m_session->document();
    return document.isUntitled() ? u"無題"_s : QFileInfo(document.path()).fileName();
}

void DataEditorWindow::updateTitle()
{
    const DataDocument &document = m_session->document();
    const QString where = document.isUntitled() ? displayName() : QDir::toNativeSeparators(document.path());
    setWindowTitle(literalWindowTitle(visibleText(where)) + u"[*] - "_s + kWindowName);
    setWindowModified(m_session->isModified());
    const DataFileFormat &format = document.format();
    m_formatStatus->setText(document.formatIsFixed() ? describeFormat(format)
                                                     : u"新しいファイル（保存するときに形式を選びます）"_s);
}

int DataEditorWindow::currentSection() const
{
    const QModelIndex current = m_sectionList->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QList<int> DataEditorWindow::selectedItems() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_itemList->selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && m_itemList->currentIndex().isValid())
        rows << m_itemList->currentIndex().row();
    return rows;
}

void DataEditorWindow::selectSection(int s)
{
    if (s < 0 || s >= m_sectionModel->rowCount())
        return;
    m_sectionList->setCurrentIndex(m_sectionModel->index(s));
    if (m_itemModel->section() != s) {
        m_itemModel->setSection(s);
        m_commentModel->setSection(s);
        updateSectionFields();
        updateStatus();
    }
}

void DataEditorWindow::selectItem(int k)
{
    if (k < 0 || k >= m_itemModel->rowCount())
        return;
    // The item the edit was about becomes the one selection, so that the
    // next Delete or move acts on it alone.
    m_itemList->selectionModel()->setCurrentIndex(m_itemModel->index(k), QItemSelectionModel::ClearAndSelect);
    m_itemList->scrollTo(m_itemModel->index(k));
}

void DataEditorWindow::updateSectionFields()
{
    const int s = m_itemModel->section();
    const DocumentContent &content = m_session->content();
    const bool valid = s >= 0 && s < content.sectionCount();
    for (QWidget *w : std::initializer_list<QWidget *>{m_titleEdit, m_suffixEdit, m_unusedCheck, m_itemEntry})
        w->setEnabled(valid);
    if (!valid) {
        m_titleEdit->clear();
        m_suffixEdit->clear();
        m_unusedCheck->setChecked(false);
        return;
    }
    const DocumentSection &section = content.sections[s];
    if (m_titleEdit->text() != section.title())
        m_titleEdit->setText(section.title());
    if (m_suffixEdit->text() != section.suffix())
        m_suffixEdit->setText(section.suffix());
    m_unusedCheck->setChecked(section.isMarked());
}

void DataEditorWindow::updateStatus()
{
    const DocumentContent &content = m_session->content();
    const int s = m_itemModel->section();
    QString limits = u"セクション %1 / %2"_s.arg(content.sectionCount()).arg(SectionTables::MaxSections);
    if (s >= 0 && s < content.sectionCount()) {
        const int count = content.sections[s].itemCount();
        m_itemCount->setText(u"項目 %1 個（1 セクション %2 個まで）"_s.arg(count).arg(maxItemsPerSection()));
        limits += u"　選んだセクションの項目 %1 / %2"_s.arg(count).arg(maxItemsPerSection());
        limits += limitNote(count, maxItemsPerSection(), maxItemsPerSection() / 10, u"項目"_s);
    } else {
        m_itemCount->setText(u"セクションを選んでください。"_s);
    }
    limits += limitNote(content.sectionCount(), SectionTables::MaxSections, 16, u"セクション"_s);
    m_limitStatus->setText(limits);
}

void DataEditorWindow::showFocus(const EditFocus &focus)
{
    if (focus.section >= 0)
        selectSection(focus.section);
    if (focus.item >= 0)
        selectItem(focus.item);
    if (focus.comment >= 0 && focus.comment < m_commentModel->rowCount())
        m_commentList->setCurrentIndex(m_commentModel->index(focus.comment));
}

void DataEditorWindow::refreshReport()
{
    const DataDocument &document = m_session->document();
    DataDocument::Encoded encoded = document.encode();
    m_encodingProblem.clear();
    if (!encoded.ok) {
        // The report still shows the deal; the text that cannot be written
        // is named on top of the warnings.
        m_encodingProblem = encoded.problem;
        encoded = document.encode(DataFileFormat::newFileDefault());
    }
    m_report = std::make_unique<DataFileReport>(DataFileReport::inspectBytes(encoded.bytes, displayName()));

    QList<int> deal;
    for (int s : m_report->deal())
        deal << s - 1;
    m_sectionModel->setDeal(deal);
    m_dealLabel->setText(dealText());
    m_warnings->setPlainText(warningTexts().join(u'\n'));
    m_tryButton->setEnabled(m_report->playable());
}

QString DataEditorWindow::dealText() const
{
    if (!m_report)
        return {};
    if (!m_report->playable())
        return u"× このままではゲームを遊べません: %1"_s.arg(m_report->error());
    const SectionTables &t = m_report->tables();
    QStringList lines;
    for (int r = 0; r < m_report->deal().size(); ++r) {
        const int s = m_report->deal()[r];
        const QString title =
            t.rowTitle(s).isEmpty() ? u"（タイトルなし）"_s : u"「%1」"_s.arg(isolated(t.rowTitle(s)));
        lines << u"%1 段目 ← セクション %2%3 %4 項目"_s.arg(QString::number(r + 1), QString::number(s), title,
                                                            QString::number(t.itemCount(s)));
    }
    return lines.join(u'\n');
}

QStringList DataEditorWindow::warningTexts() const
{
    QStringList texts;
    if (!m_encodingProblem.isEmpty())
        texts << u"・"_s + m_encodingProblem;
    if (m_report) {
        for (const ReportWarning &w : m_report->warnings())
            texts << u"・"_s + w.message();
    }
    if (texts.isEmpty())
        texts << u"警告はありません。"_s;
    return texts;
}

QString DataEditorWindow::noticeText() const
{
    return m_noticeLabel->text();
}

void DataEditorWindow::showNotice(const QString &text, const QString &fixText, std::function<void()> fix)
{
    m_noticeLabel->setText(text);
    m_noticeAction = std::move(fix);
    m_noticeFix->setVisible(bool(m_noticeAction));
    // The text may quote the player's: an "&" in it is no access key.
    m_noticeFix->setText(literalMenuText(fixText));
    m_notice->show();
}

void DataEditorWindow::hideNotice()
{
    m_notice->hide();
    m_noticeLabel->clear();
    m_noticeAction = nullptr;
}

bool DataEditorWindow::acceptNotice()
{
    if (!m_noticeAction)
        return false;
    const std::function<void()> action = std::move(m_noticeAction);
    hideNotice();
    action();
    return true;
}

void DataEditorWindow::showError(const QString &text, const QString &detail)
{
    Message message;
    message.title = kWindowName;
    message.text = text;
    message.detail = detail;
    message.icon = QMessageBox::Warning;
    m_context.messages->present(this, message);
}

// --- Operations --------------------------------------------------------------

bool DataEditorWindow::applyEdit(const DocumentEdit &edit, std::function<void(const QString &)> retry)
{
    if (edit.ok) {
        hideNotice();
        m_session->apply(edit);
        return true;
    }
    const QString safeForm = edit.safeForm;
    if (retry && !safeForm.isEmpty())
        showNotice(edit.problem, u"「%1」にする"_s.arg(isolated(safeForm)), [retry, safeForm] { retry(safeForm); });
    else
        showNotice(edit.problem, QString(), nullptr);
    return false;
}

void DataEditorWindow::commitFields()
{
    const int s = m_itemModel->section();
    if (s < 0 || s >= m_session->content().sectionCount())
        return;
    const DocumentSection &section = m_session->content().sections[s];
    if (m_titleEdit->text() != section.title())
        setTitle(m_titleEdit->text());
    if (s < m_session->content().sectionCount() && m_suffixEdit->text() != m_session->content().sections[s].suffix())
        setSuffix(m_suffixEdit->text());
}

QString DataEditorWindow::suggestedPath() const
{
    const DataDocument &document = m_session->document();
    if (!document.isUntitled())
        return document.path();
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::homePath();
    return QDir(dir).filePath(u"新しいデータ.DAT"_s);
}

bool DataEditorWindow::saveFile()
{
    if (m_session->document().isUntitled())
        return saveFileAs();
    commitFields();
    const DataDocument::SaveResult result = m_session->save();
    if (!result.ok) {
        showFocus(result.where);
        showError(u"保存できませんでした。"_s, result.message);
        return false;
    }
    if (m_context.makeCurrent)
        m_context.makeCurrent(m_session->document().path());
    return true;
}

bool DataEditorWindow::saveFileAs()
{
    commitFields();
    const DataDocument &document = m_session->document();
    const std::optional<DataFileFormat> current =
        document.formatIsFixed() ? std::optional<DataFileFormat>(document.format()) : std::nullopt;
    const auto choice = m_context.files->chooseSave(this, suggestedPath(), current);
    if (!choice)
        return false;
    const DataDocument::SaveResult result = m_session->saveAs(choice->path, choice->format);
    if (!result.ok) {
        showFocus(result.where);
        showError(u"保存できませんでした。"_s, result.message);
        return false;
    }
    updateTitle();
    if (m_context.makeCurrent)
        m_context.makeCurrent(m_session->document().path());
    return true;
}

bool DataEditorWindow::maybeSave()
{
    commitFields();
    if (!m_session->isModified())
        return true;
    Message question;
    question.title = kWindowName;
    question.text = u"「%1」の変更を保存しますか。"_s.arg(displayName());
    question.detail = u"保存しないと、変更は失われます。"_s;
    question.icon = QMessageBox::Question;
    question.buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Save;
    switch (m_context.messages->ask(this, question)) {
    case QMessageBox::Save:
        return saveFile();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void DataEditorWindow::closeEvent(QCloseEvent *event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

bool DataEditorWindow::addItems(const QStringList &texts)
{
    const int s = currentSection();
    if (s < 0)
        return false;
    const QList<int> selected = selectedItems();
    const int at = selected.isEmpty() ? m_session->content().sections[s].itemCount() : selected.last() + 1;
    const DocumentEdit edit = DocumentEdits::insertItems(m_session->content(), s, at, texts);
    return applyEdit(edit, [this](const QString &safe) { addItems({safe}); });
}

void DataEditorWindow::removeSelectedItems()
{
    const int s = currentSection();
    if (s >= 0)
        applyEdit(DocumentEdits::removeItems(m_session->content(), s, selectedItems()));
}

void DataEditorWindow::moveCurrentItem(int delta)
{
    const int s = currentSection();
    const QModelIndex current = m_itemList->currentIndex();
    if (s >= 0 && current.isValid())
        applyEdit(DocumentEdits::moveItem(m_session->content(), s, current.row(), delta));
}

void DataEditorWindow::pasteItems(const QString &text)
{
    const QStringList items = DocumentEdits::itemsFromPastedText(text);
    if (items.isEmpty())
        return;
    const int s = currentSection();
    if (s < 0)
        return;
    const QList<int> selected = selectedItems();
    const int at = selected.isEmpty() ? m_session->content().sections[s].itemCount() : selected.last() + 1;
    const DocumentEdit edit = DocumentEdits::insertItems(m_session->content(), s, at, items);
    if (edit.ok) {
        applyEdit(edit);
        return;
    }
    // Lines that would not stay items are offered in their safe forms.
    QStringList safe;
    for (const QString &item : items) {
        const TextCheck check = checkItemText(item);
        if (check.ok)
            safe << item;
        else if (!check.safeForm.isEmpty())
            safe << check.safeForm;
    }
    const DocumentEdit fixed = DocumentEdits::insertItems(m_session->content(), s, at, safe);
    if (!fixed.ok) {
        applyEdit(edit);
        return;
    }
    showNotice(edit.problem + u"\n項目にならない行を、近い形に直して貼り付けることができます。"_s,
               u"直して %1 個を貼り付ける"_s.arg(safe.size()), [this, fixed] { applyEdit(fixed); });
}

void DataEditorWindow::sortItems()
{
    const int s = currentSection();
    if (s >= 0)
        applyEdit(DocumentEdits::sortItems(m_session->content(), s));
}

void DataEditorWindow::removeDuplicateItems()
{
    const int s = currentSection();
    if (s >= 0)
        applyEdit(DocumentEdits::removeDuplicateItems(m_session->content(), s));
}

void DataEditorWindow::setTitle(const QString &title)
{
    const int s = m_itemModel->section();
    if (s >= 0)
        applyEdit(DocumentEdits::setTitle(m_session->content(), s, title), [this](const QString &safe) {
            m_titleEdit->setText(safe);
            setTitle(safe);
        });
}

void DataEditorWindow::setSuffix(const QString &suffix)
{
    const int s = m_itemModel->section();
    if (s >= 0)
        applyEdit(DocumentEdits::setSuffix(m_session->content(), s, suffix), [this](const QString &safe) {
            m_suffixEdit->setText(safe);
            setSuffix(safe);
        });
}

void DataEditorWindow::setMarked(bool marked)
{
    const int s = m_itemModel->section();
    if (s >= 0)
        applyEdit(DocumentEdits::setMarked(m_session->content(), s, marked));
}

void DataEditorWindow::addComment()
{
    const int s = currentSection();
    if (s < 0)
        return;
    const int c = m_session->content().sections[s].commentCount();
    if (applyEdit(DocumentEdits::insertComment(m_session->content(), s, c, u"; "_s))) {
        const QModelIndex current = m_commentList->currentIndex();
        if (current.isValid())
            m_commentList->edit(current);
    }
}

void DataEditorWindow::removeCurrentComment()
{
    const int s = currentSection();
    const QModelIndex current = m_commentList->currentIndex();
    if (s >= 0 && current.isValid())
        applyEdit(DocumentEdits::removeComment(m_session->content(), s, current.row()));
}

void DataEditorWindow::addSection()
{
    commitFields();
    const int s = currentSection();
    const int at = s < 0 ? m_session->content().sectionCount() : s + 1;
    if (applyEdit(DocumentEdits::insertSection(m_session->content(), at, u"新しいセクション"_s))) {
        m_titleEdit->setFocus();
        m_titleEdit->selectAll();
    }
}

void DataEditorWindow::removeCurrentSection()
{
    const int s = currentSection();
    if (s >= 0)
        applyEdit(DocumentEdits::removeSection(m_session->content(), s));
}

void DataEditorWindow::moveCurrentSection(int delta)
{
    commitFields();
    const int s = currentSection();
    if (s >= 0)
        applyEdit(DocumentEdits::moveSection(m_session->content(), s, delta));
}

QString DataEditorWindow::trySentence()
{
    refreshReport();
    if (!m_report || !m_report->playable() || !m_context.random)
        return {};
    const SectionTables &t = m_report->tables();
    QStringList items;
    QStringList rows;
    for (int s : m_report->deal()) {
        const QString item = drawFromSection(t, s, *m_context.random);
        items << item;
        rows << u"%1: %2"_s.arg(isolated(t.rowTitle(s)), isolated(item));
    }
    m_lastSentence = sentenceText(items);
    m_sentenceLabel->setText(rows.join(u'\n') + u"\n→ "_s + isolated(m_lastSentence));
    return m_lastSentence;
}

// --- Event handlers ----------------------------------------------------------

void DataEditorWindow::SectionList_CurrentChanged()
{
    const int s = currentSection();
    if (s == m_itemModel->section())
        return;
    m_itemModel->setSection(s);
    m_commentModel->setSection(s);
    updateSectionFields();
    updateStatus();
}

void DataEditorWindow::showTypingCheck(const TextCheck &check)
{
    // Told while typing, not only once Enter is pressed.
    if (check.ok)
        m_entryCheck->setText(entryHint());
    else if (check.safeForm.isEmpty())
        m_entryCheck->setText(check.problem);
    else
        m_entryCheck->setText(check.problem + u"（「%1」なら書けます）"_s.arg(isolated(check.safeForm)));
}

void DataEditorWindow::ItemEntry_TextEdited(const QString &text)
{
    showTypingCheck(text.isEmpty() ? TextCheck{} : checkItemText(text));
}

void DataEditorWindow::ItemEntry_ReturnPressed()
{
    const QString text = m_itemEntry->text();
    if (text.isEmpty())
        return;
    const auto done = [this] {
        m_itemEntry->clear();
        m_entryCheck->setText(entryHint());
    };
    if (addItems({text}))
        done();
    else if (m_noticeAction)
        // Taking the offered form empties the box as adding would.
        m_noticeAction = [done, action = m_noticeAction] {
            action();
            done();
        };
}

void DataEditorWindow::TitleEdit_EditingFinished()
{
    const int s = m_itemModel->section();
    if (s >= 0 && s < m_session->content().sectionCount()
        && m_titleEdit->text() != m_session->content().sections[s].title())
        setTitle(m_titleEdit->text());
}

void DataEditorWindow::SuffixEdit_EditingFinished()
{
    const int s = m_itemModel->section();
    if (s >= 0 && s < m_session->content().sectionCount()
        && m_suffixEdit->text() != m_session->content().sections[s].suffix())
        setSuffix(m_suffixEdit->text());
}

void DataEditorWindow::UnusedCheck_Clicked(bool checked)
{
    setMarked(checked);
}

void DataEditorWindow::TryButton_Clicked()
{
    trySentence();
}

void DataEditorWindow::ReportTimer_Timeout()
{
    refreshReport();
}

void DataEditorWindow::Session_ContentChanged(const EditFocus &focus)
{
    // The lists of the chosen section follow the section when sections move.
    const int s = focus.section >= 0 ? focus.section : currentSection();
    if (s >= 0 && s < m_session->content().sectionCount()) {
        m_sectionList->setCurrentIndex(m_sectionModel->index(s));
        if (m_itemModel->section() != s) {
            m_itemModel->setSection(s);
            m_commentModel->setSection(s);
        }
    } else if (m_session->content().sectionCount() == 0) {
        m_itemModel->setSection(-1);
        m_commentModel->setSection(-1);
    }
    showFocus(focus);
    updateSectionFields();
    updateStatus();
    m_reportTimer->start();
}

void DataEditorWindow::ItemModel_Refused(const DocumentEdit &edit, int row)
{
    const int s = m_itemModel->section();
    applyEdit(edit, [this, s, row](const QString &safe) {
        applyEdit(DocumentEdits::setItem(m_session->content(), s, row, safe));
    });
}

void DataEditorWindow::CommentModel_Refused(const DocumentEdit &edit, int row)
{
    const int s = m_commentModel->section();
    applyEdit(edit, [this, s, row](const QString &safe) {
        applyEdit(DocumentEdits::setComment(m_session->content(), s, row, safe));
    });
}

} // namespace porukano
