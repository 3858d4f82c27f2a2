#include "DataEditorTools.h"

#include "DataFolders.h"
#include "EditorWidgets.h"
#include "MessagePresenter.h"
#include "PlainText.h"
#include "SectionReader.h"
#include "WorkBeside.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

DataEditorTools::DataEditorTools(QWidget &owner, DataEditorContext context, Routes routes, EditorFileChooser *files)
    : QObject(&owner)
    , m_owner(owner)
    , m_context(std::move(context))
    , m_routes(std::move(routes))
{
    if (!files) {
        m_ownChooser = std::make_unique<DialogEditorFileChooser>();
        files = m_ownChooser.get();
    }
    m_context.files = files;
}

DataEditorTools::~DataEditorTools() = default;

QMenu *DataEditorTools::addMenu(QMenuBar *bar)
{
    QMenu *tools = bar->addMenu(u"ツール(&T)"_s);
    tools->setObjectName(u"Menu_4"_s);
    QAction *edit = tools->addAction(u"データファイルの編集(&E)..."_s, this, &DataEditorTools::Menu4_1_Click);
    edit->setObjectName(u"Menu4_1"_s);
    edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    edit->setShortcutContext(Qt::WindowShortcut);
    QAction *create = tools->addAction(u"新しいデータファイル(&N)..."_s, this, &DataEditorTools::Menu4_2_Click);
    create->setObjectName(u"Menu4_2"_s);
    create->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    create->setShortcutContext(Qt::WindowShortcut);
    return tools;
}

QList<DataEditorWindow *> DataEditorTools::editors() const
{
    QList<DataEditorWindow *> open;
    for (const QPointer<DataEditorWindow> &editor : m_editors)
        if (editor)
            open << editor.data();
    return open;
}

DataEditorWindow *DataEditorTools::editCurrentFile()
{
    QString path = m_routes.currentFile ? m_routes.currentFile() : QString();
    if (path.isEmpty() && m_routes.askDataFile)
        path = m_routes.askDataFile();
    if (path.isEmpty())
        return nullptr;
    return openFile(path);
}

DataEditorWindow *DataEditorTools::openFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (DataEditorWindow *editor : editors()) {
        if (editor->session().document().path() == absolute) {
            editor->show();
            editor->raise();
            editor->activateWindow();
            return editor;
        }
    }
    // Read beside the game, which goes on meanwhile; asked again while a
    // file is being read, the editor waits for that one.
    if (m_opening)
        return nullptr;
    m_opening = true;
    const QPointer<DataEditorTools> self(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // A read that takes a while says so, and can be stopped: the editor that
    // asked for it (or the game) is then as it was.
    QWidget *over = QApplication::activeWindow() ? QApplication::activeWindow() : &m_owner;
    QProgressDialog progress(over);
    // The file's name is shown as the text it is.
    progress.setLabel(
        wrappingLabel(u"「%1」を読み込んでいます…"_s.arg(visibleText(QFileInfo(absolute).fileName())), &progress));
    progress.setCancelButtonText(u"中止"_s);
    progress.setRange(0, 0);
    progress.setObjectName(u"OpenProgress"_s);
    progress.setWindowTitle(editorWindowName());
    progress.setWindowModality(Qt::NonModal);
    progress.setMinimumDuration(400);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    std::stop_source stop;
    connect(&progress, &QProgressDialog::canceled, this, [&stop] { stop.request_stop(); });
    progress.setValue(0);
    const WorkControl control{stop.get_token(), m_probe};
    DataDocument document;
    const DataDocument::OpenResult opened =
        runBeside([document = &document, absolute, control] { return document->open(absolute, control); });
    QApplication::restoreOverrideCursor();
    if (!self)
        return nullptr;
    m_opening = false;
    if (opened.stopped)
        return nullptr;
    if (!opened.ok) {
        Message message;
        message.text = u"データファイルを開けません。"_s;
        message.detail = opened.reason;
        message.icon = QMessageBox::Warning;
        m_context.messages->present(&m_owner, message);
        return nullptr;
    }
    return openEditor(std::move(document));
}

DataEditorWindow *DataEditorTools::newFile()
{
    const QList<StarterFile> starters = findStarterFiles(gameDataFolders());
    const std::optional<int> start = m_context.files->chooseStart(&m_owner, starters);
    if (!start)
        return nullptr;
    if (*start < 0 || *start >= starters.size())
        return openEditor(DataDocument::emptyTemplate());
    // The installed file is only read: the player's copy is a new file.
    const DataFileBytes read = readDataFileBytes(starters[*start].path);
    if (!read.ok) {
        Message message;
        message.text = u"スターターファイルを読めません。"_s;
        message.detail = read.reason;
        message.icon = QMessageBox::Warning;
        m_context.messages->present(&m_owner, message);
        return nullptr;
    }
    return openEditor(DataDocument::fromTemplate(read.bytes));
}

DataEditorWindow *DataEditorTools::openEditor(DataDocument document)
{
    auto *editor = new DataEditorWindow(std::move(document), m_context, &m_owner);
    // The editor's own Open comes back here, so that a file is open in one
    // editor at a time.
    editor->setFileOpener([this](const QString &path) { return openFile(path); });
    m_editors.removeIf([](const QPointer<DataEditorWindow> &p) { return p.isNull(); });
    m_editors.append(editor);
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

bool DataEditorTools::closeEditors()
{
    for (DataEditorWindow *editor : editors()) {
        if (!editor->close())
            return false;
    }
    return true;
}

void DataEditorTools::Menu4_1_Click()
{
    editCurrentFile();
}

void DataEditorTools::Menu4_2_Click()
{
    newFile();
}

} // namespace porukano
