#include "DataEditorWindow.h"

#include "ApplicationIcon.h"
#include "CheckPanel.h"
#include "CheckWording.h"
#include "DiskWatch.h"
#include "EditGate.h"
#include "EditNotice.h"
#include "EditorFileChooser.h"
#include "EditorWidgets.h"
#include "FindPanel.h"
#include "ItemRules.h"
#include "ItemSelection.h"
#include "ItemsPanel.h"
#include "MessagePresenter.h"
#include "PlainText.h"
#include "SectionFormPanel.h"
#include "SectionListPanel.h"
#include "SectionTables.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QString kWindowName = u"データファイルの編集"_s;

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
    buildMenus();

    connect(m_session, &DataEditorSession::contentChanged, this, &DataEditorWindow::Session_ContentChanged);
    connect(m_session, &DataEditorSession::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_session, &DataEditorSession::pathChanged, this, &DataEditorWindow::Session_PathChanged);
    connect(m_session, &DataEditorSession::busyChanged, this, &DataEditorWindow::Session_BusyChanged);
    connect(m_sections, &SectionListPanel::currentSectionChanged, this, &DataEditorWindow::SectionList_CurrentChanged);
    connect(m_sections, &SectionListPanel::sectionsAboutToChange, this,
            &DataEditorWindow::SectionList_SectionsAboutToChange);
    connect(m_sections, &SectionListPanel::sectionAdded, this, &DataEditorWindow::SectionList_SectionAdded);
    connect(m_sections, &SectionListPanel::itemsDropped, this, &DataEditorWindow::SectionList_ItemsDropped);
    connect(m_check, &CheckPanel::dealChanged, m_sections, &SectionListPanel::setDeal);
    connect(m_check, &CheckPanel::itemWanted, this, &DataEditorWindow::CheckPanel_ItemWanted);
    connect(m_check, &CheckPanel::duplicatesWanted, this, &DataEditorWindow::CheckPanel_DuplicatesWanted);
    connect(m_find, &FindPanel::hitChosen, this, &DataEditorWindow::FindPanel_HitChosen);
    m_disk = new DiskWatch(
        *m_session, m_context.messages, this,
        {[this](const QString &text) { statusBar()->showMessage(text, 15000); }, [this] { return saveFileAs(); }});

    updateTitle();
    // A small file's report is there with the window; a big file's first
    // check runs beside it as every later one does, so that the window shows
    // at once and the report follows.
    constexpr qsizetype kCheckedAtOnce = 256 * 1024;
    if (m_session->content().textUnits() > kCheckedAtOnce)
        m_check->refreshSoon();
    else
        m_check->refreshReport();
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
    for (const QObject *sender : std::initializer_list<const QObject *>{m_session, m_sections, m_check})
        disconnect(sender, nullptr, this, nullptr);
    delete takeCentralWidget();
}

void DataEditorWindow::buildWidgets()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    m_notice = new EditNotice(central);
    outer->addWidget(m_notice);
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

void DataEditorWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(u"ファイル(&F)"_s);
    QAction *open = file->addAction(u"開く(&O)..."_s, this, &DataEditorWindow::OpenAction_Triggered);
    open->setObjectName(u"OpenAction"_s);
    open->setShortcut(QKeySequence::Open);
    QAction *save = file->addAction(u"保存(&S)"_s, this, &DataEditorWindow::SaveAction_Triggered);
    save->setObjectName(u"SaveAction"_s);
    save->setShortcut(QKeySequence::Save);
    QAction *saveAs = file->addAction(u"名前を付けて保存(&A)..."_s, this, &DataEditorWindow::SaveAsAction_Triggered);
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
    edit->addActions(m_items->itemKeyActions());
    edit->addSeparator();
    edit->addAction(u"項目を並べ替え"_s, m_items, &ItemsPanel::sortItems);
    edit->addAction(u"重複した項目を削除"_s, m_items, &ItemsPanel::removeDuplicateItems);
    edit->addAction(u"重複した項目を選択"_s, this, &DataEditorWindow::selectDuplicates);
    edit->addMenu(m_items->selection().moveMenu());
    edit->addSeparator();
    // Ctrl+H is the game's history; the editor's own replace is Ctrl+R.
    QAction *findAction = edit->addAction(u"検索(&F)..."_s, this, &DataEditorWindow::FindAction_Triggered);
    findAction->setObjectName(u"FindAction"_s);
    findAction->setShortcut(QKeySequence::Find);
    QAction *replaceAction = edit->addAction(u"置換(&R)..."_s, this, &DataEditorWindow::ReplaceAction_Triggered);
    replaceAction->setObjectName(u"ReplaceAction"_s);
    replaceAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

    // Escape closes the notice, then the find bar, wherever the focus is.
    auto *escape = new QAction(this);
    escape->setObjectName(u"EscapeAction"_s);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, &DataEditorWindow::EscapeAction_Triggered);
    addAction(escape);

    QMenu *sections = menuBar()->addMenu(u"セクション(&S)"_s);
    sections->addActions(m_sections->keyActions());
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
    setWindowTitle(literalWindowTitle(visibleText(where)) + u"[*] - "_s + kWindowName);
    setWindowModified(m_session->isModified());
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
    if (m_session->isBusy())
        return false;
    if (m_session->document().isUntitled())
        return saveFileAs();
    m_form->commitFields();
    return finishSave(m_session->save(), m_session->document().format().encoding);
}

bool DataEditorWindow::saveFileAs()
{
    if (m_session->isBusy())
        return false;
    m_form->commitFields();
    const DataDocument &document = m_session->document();
    const std::optional<DataFileFormat> current =
        document.formatIsFixed() ? std::optional<DataFileFormat>(document.format()) : std::nullopt;
    const auto choice = m_context.files->chooseSave(this, suggestedPath(), current);
    if (!choice)
        return false;
    return finishSave(m_session->saveAs(choice->path, choice->format), choice->format.encoding);
}

bool DataEditorWindow::finishSave(const DataDocument::SaveResult &result, TextEncoding encoding)
{
    // Another program's change is never overwritten without asking.
    if (result.changedElsewhere)
        return m_disk->askOverwrite() && finishSave(m_session->save(DataDocument::SaveMode::Overwrite), encoding);
    if (!result.ok) {
        showFocus(result.where);
        Message message;
        message.title = kWindowName;
        message.text = u"保存できませんでした。"_s;
        message.detail = result.message;
        message.icon = QMessageBox::Warning;
        m_context.messages->present(this, message);
        offerEncodableItem(result.where, encoding);
        return false;
    }
    updateTitle();
    if (m_context.makeCurrent)
        m_context.makeCurrent(m_session->document().path());
    return true;
}

void DataEditorWindow::offerEncodableItem(const EditFocus &where, TextEncoding encoding)
{
    const int s = m_edits->existing(where.section);
    if (s < 0 || where.item < 0 || where.item >= m_session->content().sections[s].itemCount())
        return;
    const int k = where.item;
    const TextCheck check = checkEncodable(m_session->content().sections[s].item(k), encoding);
    if (check.ok || check.safeForm.isEmpty())
        return;
    const QString safe = check.safeForm;
    m_notice->offer(check.problem, u"「%1」にする"_s.arg(quotedText(safe)),
                    [this, s, k, safe] { m_edits->apply(DocumentEdits::setItem(m_session->content(), s, k, safe)); });
}

bool DataEditorWindow::maybeSave()
{
    m_form->commitFields();
    if (!m_session->isModified())
        return true;
    Message question;
    question.title = kWindowName;
    question.text = u"「%1」の変更を保存しますか。"_s.arg(m_session->displayName());
    question.detail = u"保存しないと、変更は失われます。"_s;
    question.icon = QMessageBox::Question;
    question.buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Save;
    // Each answer has its access key, as the menus' items do.
    question.buttonTexts = {{QMessageBox::Save, u"保存する(&S)"_s},
                            {QMessageBox::Discard, u"保存しない(&N)"_s},
                            {QMessageBox::Cancel, u"キャンセル(&C)"_s}};
    switch (m_context.messages->ask(this, question)) {
    case QMessageBox::Save:
        return saveFile();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool DataEditorWindow::openAnother()
{
    if (!m_openFile || !maybeSave())
        return false;
    const QString folder = QFileInfo(suggestedPath()).absolutePath();
    const std::optional<QString> path = m_context.files->chooseOpen(this, folder);
    if (!path)
        return false;
    // The file is read while the event loop turns, in which this window
    // may be closed.
    const QPointer<DataEditorWindow> self(this);
    DataEditorWindow *opened = m_openFile(*path);
    if (!self || !opened)
        return false;
    if (opened != this) {
        m_closeWithoutAsking = true;
        close();
    }
    return true;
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
    if (m_session->isBusy()) {
        m_closeWhenIdle = true;
        event->ignore();
        return;
    }
    if (m_closeWithoutAsking || maybeSave())
        event->accept();
    else
        event->ignore();
}

// --- Event handlers ----------------------------------------------------------

void DataEditorWindow::OpenAction_Triggered()
{
    openAnother();
}

void DataEditorWindow::SaveAction_Triggered()
{
    saveFile();
}

void DataEditorWindow::SaveAsAction_Triggered()
{
    saveFileAs();
}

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

void DataEditorWindow::Session_BusyChanged(const QString &doing)
{
    // The window repaints and can be moved while the file is written or
    // read, but takes no edit and no command.
    const bool busy = !doing.isEmpty();
    setEnabled(!busy);
    if (busy) {
        statusBar()->showMessage(doing);
        return;
    }
    statusBar()->clearMessage();
    if (std::exchange(m_closeWhenIdle, false))
        QTimer::singleShot(0, this, &QWidget::close);
}

void DataEditorWindow::Session_PathChanged()
{
    updateTitle();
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

void DataEditorWindow::EscapeAction_Triggered()
{
    if (m_notice->isVisible())
        m_notice->dismiss();
    else if (m_find->isVisible())
        m_find->hide();
}

void DataEditorWindow::FindAction_Triggered()
{
    m_find->openFind();
}

void DataEditorWindow::ReplaceAction_Triggered()
{
    m_find->openReplace();
}

} // namespace porukano
