#include "DataEditorWindow.h"

#include "ApplicationIcon.h"
#include "CheckPanel.h"
#include "CheckWording.h"
#include "EditGate.h"
#include "EditNotice.h"
#include "EditorBusyState.h"
#include "EditorFileCommands.h"
#include "EditorMenus.h"
#include "EditorWidgets.h"
#include "FileHeading.h"
#include "FindPanel.h"
#include "ItemSelection.h"
#include "ItemsPanel.h"
#include "PlainText.h"
#include "SectionFormPanel.h"
#include "SectionListPanel.h"
#include "SectionTables.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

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

} // namespace

DataEditorWindow::DataEditorWindow(DataDocument document, const DataEditorContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_session(new DataEditorSession(std::move(document), this))
{
    setObjectName(u"DataEditor"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(applicationIcon());

    buildWidgets();
    // The busy state listens to the session before the file's watch does:
    // the window is disabled before anything else hears of a save.
    m_busy = new EditorBusyState(*this, *m_session);
    m_file = new EditorFileCommands(
        *this, {*m_session, *m_edits, *m_notice, *m_form, m_context.messages, m_context.files, m_context.makeCurrent});
    m_menus = new EditorMenus(*this, {*m_session, *m_file, *m_sections, *m_items, *m_find, *m_notice});

    connect(m_session, &DataEditorSession::contentChanged, this, &DataEditorWindow::Session_ContentChanged);
    connect(m_session, &DataEditorSession::modifiedChanged, this, &DataEditorWindow::Session_ModifiedChanged);
    connect(m_session, &DataEditorSession::pathChanged, this, &DataEditorWindow::Session_PathChanged);
    connect(m_file, &EditorFileCommands::saved, this, &DataEditorWindow::File_Saved);
    connect(m_file, &EditorFileCommands::saveStopped, this, &DataEditorWindow::File_SaveStopped);
    connect(m_menus, &EditorMenus::duplicatesWanted, this, &DataEditorWindow::Menus_DuplicatesWanted);
    connect(m_sections, &SectionListPanel::currentSectionChanged, this, &DataEditorWindow::SectionList_CurrentChanged);
    connect(m_sections, &SectionListPanel::sectionsAboutToChange, this,
            &DataEditorWindow::SectionList_SectionsAboutToChange);
    connect(m_sections, &SectionListPanel::sectionAdded, this, &DataEditorWindow::SectionList_SectionAdded);
    connect(m_sections, &SectionListPanel::itemsDropped, this, &DataEditorWindow::SectionList_ItemsDropped);
    connect(m_check, &CheckPanel::dealChanged, m_sections, &SectionListPanel::setDeal);
    connect(m_check, &CheckPanel::itemWanted, this, &DataEditorWindow::CheckPanel_ItemWanted);
    connect(m_check, &CheckPanel::duplicatesWanted, this, &DataEditorWindow::CheckPanel_DuplicatesWanted);
    connect(m_find, &FindPanel::hitChosen, this, &DataEditorWindow::FindPanel_HitChosen);

    updateTitle();
    m_check->refreshFirst();
    if (m_session->content().sectionCount() > 0)
        selectSection(0);
    m_form->showSection(m_items->section());
    m_items->refresh();
    updateStatus();
    // As wide as the three columns like, but never wider than the screen.
    QSize size(1180, 720);
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() * 0.95);
    resize(size);
}

DataEditorWindow::~DataEditorWindow()
{
    // A row being edited in place, or a box being typed in, commits when it
    // loses the focus, as it does when the window hides. Hiding here lets
    // that edit reach the document while the window and its panels are
    // whole; the panels then go before the session and the gate they edit
    // through, and nothing of theirs reaches this window any more.
    hide();
    for (const QObject *sender : std::initializer_list<const QObject *>{m_session, m_sections, m_check, m_file})
        disconnect(sender, nullptr, this, nullptr);
    disconnect(m_session, nullptr, m_busy, nullptr);
    delete takeCentralWidget();
}

void DataEditorWindow::buildWidgets()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    // The notice and the file's heading share one room, the notice over
    // the heading while it shows.
    auto *room = new QGridLayout;
    room->setContentsMargins(0, 0, 0, 0);
    m_heading = new FileHeading(central);
    m_notice = new EditNotice(central);
    room->addWidget(m_heading, 0, 0);
    room->addWidget(m_notice, 0, 0);
    connect(m_notice, &EditNotice::shownChanged, m_heading, &FileHeading::setHidden);
    outer->addLayout(room);
    m_edits = std::make_unique<EditGate>(*m_session, *m_notice);
    m_find = new FindPanel(
        *m_session, *m_edits, [this] { return currentSection(); }, central);
    outer->addWidget(m_find);

    auto *splitter = new QSplitter(Qt::Horizontal, central);
    outer->addWidget(splitter, 1);
    m_sections = new SectionListPanel(*m_session, *m_edits, m_context.messages, splitter);
    auto *sectionBox = new QGroupBox(u"選んだセクション"_s, splitter);
    auto *sectionLayout = new QVBoxLayout(sectionBox);
    m_form = new SectionFormPanel(*m_edits, sectionBox);
    sectionLayout->addWidget(m_form);
    m_items = new ItemsPanel(*m_session, *m_edits, sectionBox);
    sectionLayout->addWidget(m_items, 1);
    m_check = new CheckPanel(*m_session, m_context.random, splitter);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 2);
    setCentralWidget(central);

    m_formatStatus = wrappingLabel(QString(), this);
    m_formatStatus->setWordWrap(false);
    m_limitStatus = wrappingLabel(QString(), this);
    m_limitStatus->setWordWrap(false);
    m_limitStatus->setObjectName(u"LimitStatus"_s);
    statusBar()->addWidget(m_formatStatus);
    statusBar()->addWidget(m_limitStatus, 1);
}

// --- What the window shows ---------------------------------------------------

int DataEditorWindow::currentSection() const
{
    return m_sections->currentSection();
}

void DataEditorWindow::selectSection(int s)
{
    if (s < 0 || s >= m_sections->sectionCount())
        return;
    m_sections->selectSection(s);
    showSection(s);
}

void DataEditorWindow::showSection(int s)
{
    if (s == m_items->section())
        return;
    m_items->showSection(s);
    m_form->showSection(s);
    m_items->refresh();
    updateStatus();
}

void DataEditorWindow::showFocus(const EditFocus &focus)
{
    if (focus.section >= 0)
        selectSection(focus.section);
    if (focus.items.size() > 1)
        m_items->selectItems(focus.items);
    else if (focus.item >= 0)
        m_items->selectItem(focus.item);
    if (focus.comment >= 0)
        m_items->selectComment(focus.comment);
}

void DataEditorWindow::updateTitle()
{
    const DataDocument &document = m_session->document();
    const QString where = document.isUntitled() ? m_session->displayName() : QDir::toNativeSeparators(document.path());
    setWindowTitle(literalWindowTitle(visibleText(where)) + u"[*] - "_s + editorWindowName());
    setWindowModified(m_session->isModified());
    m_heading->showFile(m_session->displayName(),
                        document.isUntitled() ? QString()
                                              : QDir::toNativeSeparators(QFileInfo(document.path()).absolutePath()),
                        m_session->isModified());
    m_formatStatus->setText(document.formatIsFixed() ? describeFormat(document.format())
                                                     : u"新しいファイル（保存するときに形式を選びます）"_s);
}

void DataEditorWindow::updateStatus()
{
    const DocumentContent &content = m_session->content();
    const int s = m_items->section();
    QString limits = u"セクション %1 / %2"_s.arg(content.sectionCount()).arg(SectionTables::MaxSections);
    if (s >= 0 && s < content.sectionCount()) {
        const int count = content.sections[s].itemCount();
        limits += u"　選んだセクションの項目 %1 / %2"_s.arg(count).arg(maxItemsPerSection());
        limits += limitNote(count, maxItemsPerSection(), maxItemsPerSection() / 10, u"項目"_s);
    }
    limits += limitNote(content.sectionCount(), SectionTables::MaxSections, 16, u"セクション"_s);
    m_limitStatus->setText(limits);
}

// --- File commands -----------------------------------------------------------

DiskWatch &DataEditorWindow::disk()
{
    return m_file->disk();
}

void DataEditorWindow::setFileOpener(FileOpener opener)
{
    m_file->setOpener([opener = std::move(opener)](const QString &path) -> QWidget * { return opener(path); });
}

bool DataEditorWindow::saveFile()
{
    return m_file->saveFile();
}

bool DataEditorWindow::saveFileAs()
{
    return m_file->saveFileAs();
}

bool DataEditorWindow::maybeSave()
{
    return m_file->maybeSave();
}

bool DataEditorWindow::openAnother()
{
    return m_file->openAnother();
}

void DataEditorWindow::selectDuplicates()
{
    const DuplicateReport &duplicates = m_check->duplicates();
    int s = currentSection();
    QList<int> ks = duplicates.itemsToSelect(s);
    for (int t = 0; ks.isEmpty() && t < m_session->content().sectionCount(); ++t) {
        ks = duplicates.itemsToSelect(t);
        s = t;
    }
    if (ks.isEmpty())
        return;
    selectSection(s);
    m_items->selectItems(ks);
    statusBar()->showMessage(u"重複した項目 %1 個を選びました。"_s.arg(ks.size()), 10000);
}

void DataEditorWindow::closeEvent(QCloseEvent *event)
{
    // A save under way is finished first; the window then closes as asked.
    if (m_busy->putOffClose() || !m_file->mayClose())
        event->ignore();
    else
        event->accept();
}

// --- Event handlers ----------------------------------------------------------

void DataEditorWindow::SectionList_CurrentChanged(int s)
{
    showSection(s);
}

void DataEditorWindow::SectionList_SectionsAboutToChange()
{
    m_form->commitFields();
}

void DataEditorWindow::SectionList_SectionAdded()
{
    m_form->focusTitle();
}

void DataEditorWindow::SectionList_ItemsDropped(int from, const QList<int> &ks, int to)
{
    // The same move as the menu of the sections makes.
    m_items->selection().moveDropped(from, ks, to);
}

void DataEditorWindow::Session_ContentChanged(const EditFocus &focus)
{
    // The lists of the chosen section follow the section when sections move.
    const DocumentContent &content = m_session->content();
    const int s = focus.section >= 0 ? focus.section : currentSection();
    if (s >= 0 && s < content.sectionCount()) {
        m_sections->selectSection(s);
        if (m_items->section() != s)
            m_items->showSection(s);
    } else if (content.sectionCount() == 0) {
        m_items->showSection(-1);
    }
    showFocus(focus);
    m_form->showSection(m_items->section());
    m_items->refresh();
    updateStatus();
    m_check->refreshSoon();
}

void DataEditorWindow::Session_PathChanged()
{
    updateTitle();
}

void DataEditorWindow::Session_ModifiedChanged()
{
    updateTitle();
}

void DataEditorWindow::File_Saved()
{
    updateTitle();
}

void DataEditorWindow::File_SaveStopped(const EditFocus &where)
{
    showFocus(where);
}

void DataEditorWindow::Menus_DuplicatesWanted()
{
    selectDuplicates();
}

void DataEditorWindow::FindPanel_HitChosen(const FindHit &hit)
{
    selectSection(hit.section);
    if (hit.field == FindField::Item)
        m_items->selectItem(hit.item);
}

void DataEditorWindow::CheckPanel_ItemWanted(int section, int item)
{
    selectSection(section);
    if (item >= 0)
        m_items->selectItem(item);
}

void DataEditorWindow::CheckPanel_DuplicatesWanted()
{
    selectDuplicates();
}

} // namespace porukano
