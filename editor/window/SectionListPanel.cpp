/*
 * Lists the sections and turns buttons, keys and drops into edits or signals. The view's current
 * row is the only record of the chosen section; currentSection reads it anew for each operation.
 * Adding, removing and moving build an edit with DocumentEdits and pass it to the gate. Before
 * adding or moving, sectionsAboutToChange lets listeners commit pending text while the indexes
 * still fit. Items dropped on a section are only reported by signal, not moved here.
 */
#include "SectionListPanel.h"

#include "DataEditorModels.h"
#include "EditGate.h"
#include "EditorWidgets.h"
#include "MessagePresenter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

// The gate is kept by reference and must outlive the panel. The model is a child of the panel and
// is deleted with it.
SectionListPanel::SectionListPanel(DataEditorSession &session, const EditGate &edits, MessagePresenter *messages,
                                   QWidget *parent)
    : QGroupBox(u"セクション（ファイルの順）"_s, parent)
    , m_edits(edits)
    , m_messages(messages)
    , m_model(new SectionListModel(session, this))
{
    auto *layout = new QVBoxLayout(this);
    m_list = new QListView(this);
    m_list->setObjectName(u"SectionList"_s);
    m_list->setAccessibleName(u"セクション"_s);
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view measures one row and takes its size for all, so rows must stay equally high.
    m_list->setUniformItemSizes(true);
    m_list->setMinimumWidth(150);
    // Items dragged from the item list are dropped onto a section here.
    m_list->setAcceptDrops(true);
    // Rows accept drops but cannot be dragged themselves; sections change their order through the
    // buttons and keys.
    m_list->setDragDropMode(QAbstractItemView::DropOnly);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setDropIndicatorShown(true);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    auto *addButton = editorButton(u"追加"_s, this, u"AddSectionButton"_s);
    auto *removeButton = editorButton(u"削除"_s, this, u"RemoveSectionButton"_s);
    auto *upButton = editorButton(u"上へ"_s, this, u"SectionUpButton"_s);
    auto *downButton = editorButton(u"下へ"_s, this, u"SectionDownButton"_s);
    for (QPushButton *b : {addButton, removeButton, upButton, downButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(addButton, &QPushButton::clicked, this, &SectionListPanel::AddSectionButton_Click);
    connect(removeButton, &QPushButton::clicked, this, &SectionListPanel::RemoveSectionButton_Click);
    connect(upButton, &QPushButton::clicked, this, &SectionListPanel::SectionUpButton_Click);
    connect(downButton, &QPushButton::clicked, this, &SectionListPanel::SectionDownButton_Click);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SectionListPanel::SectionList_CurrentChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &SectionListPanel::SectionModel_Reset);
    connect(m_model, &SectionListModel::itemsDropped, this, &SectionListPanel::SectionModel_ItemsDropped);
    buildActions();
}

void SectionListPanel::buildActions()
{
    // The same keys as on the item list, acting on sections while this list
    // has the focus.
    QAction *add = viewAction(m_list, u"セクションを追加(&A)"_s, {QKeySequence(Qt::Key_Insert)}, u"AddSectionAction"_s);
    connect(add, &QAction::triggered, this, &SectionListPanel::addSection);
    QAction *remove = viewAction(m_list, u"セクションを削除(&D)"_s, {QKeySequence::Delete}, u"RemoveSectionAction"_s);
    connect(remove, &QAction::triggered, this, &SectionListPanel::RemoveSectionAction_Triggered);
    // triggered carries a bool, which would convert to the int that moveCurrentSection takes and
    // arrive as a step of 0. Slots with a fixed step stand between them instead.
    QAction *up =
        viewAction(m_list, u"セクションを上へ"_s, {QKeySequence(Qt::CTRL | Qt::Key_Up)}, u"SectionUpAction"_s);
    connect(up, &QAction::triggered, this, &SectionListPanel::SectionUpAction_Triggered);
    QAction *down =
        viewAction(m_list, u"セクションを下へ"_s, {QKeySequence(Qt::CTRL | Qt::Key_Down)}, u"SectionDownAction"_s);
    connect(down, &QAction::triggered, this, &SectionListPanel::SectionDownAction_Triggered);
    m_keyActions = {add, remove, up, down};
}

int SectionListPanel::currentSection() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void SectionListPanel::selectSection(int s)
{
    // An index outside the list is ignored and the current row stays: with 3 rows, 0 to 2 are
    // taken, while -1 and 3 do nothing.
    if (s >= 0 && s < m_model->rowCount())
        m_list->setCurrentIndex(m_model->index(s));
}

int SectionListPanel::sectionCount() const
{
    return m_model->rowCount();
}

void SectionListPanel::setDeal(const QList<int> &deal)
{
    m_model->setDeal(deal);
}

// --- Operations --------------------------------------------------------------

void SectionListPanel::addSection()
{
    // Slots connected directly finish before emit returns, so the row and the content read below
    // already include what they committed.
    emit sectionsAboutToChange();
    const int s = currentSection();
    // The new section goes right after the chosen one: with section 2 chosen it becomes 3. With
    // none chosen it goes to the end, at 5 in a file of 5.
    const int at = s < 0 ? m_edits.content().sectionCount() : s + 1;
    if (m_edits.apply(DocumentEdits::insertSection(m_edits.content(), at, u"新しいセクション"_s)))
        emit sectionAdded();
}

void SectionListPanel::removeCurrentSection()
{
    // Removes without a question; the button and the key go through askRemoveCurrentSection.
    const int s = currentSection();
    if (s >= 0)
        m_edits.apply(DocumentEdits::removeSection(m_edits.content(), s));
}

bool SectionListPanel::askRemoveCurrentSection()
{
    const int s = m_edits.existing(currentSection());
    if (s < 0)
        return false;
    // This refers into the content and serves only for the counts in the question. It must not be
    // used after the removal below, which changes the content.
    const DocumentSection &section = m_edits.content().sections[s];
    // Without a presenter there is nobody to ask, and the section is removed straight away.
    if (m_messages) {
        // A whole section goes with one key: asked first, No being the
        // answer Enter gives.
        Message question;
        question.title = editorWindowName();
        question.text = u"%1を削除しますか。"_s.arg(sectionLabel(m_edits.content(), s));
        question.detail = u"項目 %1 個とコメント %2 行も一緒に削除されます。「元に戻す」(Ctrl+Z) で戻せます。"_s.arg(
            QString::number(section.itemCount()), QString::number(section.commentCount()));
        question.icon = QMessageBox::Question;
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        question.defaultButton = QMessageBox::No;
        question.buttonTexts = {{QMessageBox::Yes, u"削除する(&Y)"_s}, {QMessageBox::No, u"削除しない(&N)"_s}};
        // Only an explicit Yes goes on; any other result leaves the section in place.
        if (m_messages->ask(this, question) != QMessageBox::Yes)
            return false;
    }
    // removeCurrentSection returns nothing, so success is read from the count: 5 falling to 4
    // gives true, while a refused edit leaves 5 and gives false.
    const int before = m_edits.content().sectionCount();
    removeCurrentSection();
    return m_edits.content().sectionCount() < before;
}

void SectionListPanel::moveCurrentSection(int delta)
{
    // As in addSection, the signal comes before the row is read. A negative delta moves towards
    // the start of the file; the ends of the list are not checked here but left to moveSection.
    emit sectionsAboutToChange();
    const int s = currentSection();
    if (s >= 0)
        m_edits.apply(DocumentEdits::moveSection(m_edits.content(), s, delta));
}

// --- Event handlers ----------------------------------------------------------

void SectionListPanel::SectionList_CurrentChanged()
{
    // The selection model has already stored the new index when it emits currentChanged, so
    // reading the view gives the new row, or -1 when none is current.
    emit currentSectionChanged(currentSection());
}

// This runs after every reset. Qt::UniqueConnection keeps repeated connections from piling up, so
// one change of row is reported once; it works with member functions but not with lambdas, so the
// slot has to stay a named method.
void SectionListPanel::SectionModel_Reset()
{
    // A view keeps its selection model through a reset today; should a
    // later Qt replace it, the choice of section is still followed.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SectionListPanel::SectionList_CurrentChanged, Qt::UniqueConnection);
}

void SectionListPanel::SectionModel_ItemsDropped(const DraggedItems &dragged, int to)
{
    // The drag is unpacked into plain values, so listeners need not know DraggedItems.
    emit itemsDropped(dragged.section, dragged.items, to);
}

void SectionListPanel::AddSectionButton_Click()
{
    addSection();
}

void SectionListPanel::RemoveSectionButton_Click()
{
    askRemoveCurrentSection();
}

void SectionListPanel::RemoveSectionAction_Triggered()
{
    askRemoveCurrentSection();
}

void SectionListPanel::SectionUpButton_Click()
{
    // With section 3 chosen, -1 asks for place 2, one step nearer the start of the file.
    moveCurrentSection(-1);
}

void SectionListPanel::SectionDownButton_Click()
{
    moveCurrentSection(1);
}

void SectionListPanel::SectionUpAction_Triggered()
{
    moveCurrentSection(-1);
}

void SectionListPanel::SectionDownAction_Triggered()
{
    moveCurrentSection(1);
}

} // namespace porukano
