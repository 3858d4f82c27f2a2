#include "DataEditorSession.h"

#include "PlainText.h"
#include "WorkBeside.h"

#include <QFileInfo>
#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

// Undo keeps the content from before an edit and after it; the two share
// everything that the edit did not touch.
class DataEditorSession::EditCommand final : public QUndoCommand
{
public:
    // The label quotes the file's text, and the undo menu items show it: an
    // "&" in it is no access key.
    EditCommand(DataEditorSession &session, const DocumentEdit &edit)
        : QUndoCommand(literalMenuText(edit.label))
        , m_session(session)
        , m_before(session.content())
        , m_after(edit.after)
        , m_focus(edit.focus)
    {
    }

    void redo() override { m_session.showContent(m_after, m_focus); }
    void undo() override { m_session.showContent(m_before, m_focus); }

private:
    DataEditorSession &m_session;
    DocumentContent m_before;
    DocumentContent m_after;
    EditFocus m_focus;
};

DataEditorSession::DataEditorSession(DataDocument document, QObject *parent)
    : QObject(parent)
    , m_document(std::move(document))
    , m_undo(new QUndoStack(this))
{
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

DataEditorSession::~DataEditorSession() = default;

bool DataEditorSession::apply(const DocumentEdit &edit)
{
    if (!edit.ok || !edit.changed || isBusy())
        return false;
    m_undo->push(new EditCommand(*this, edit));
    return true;
}

void DataEditorSession::showContent(const DocumentContent &content, const EditFocus &focus)
{
    m_document.setContent(content);
    emit contentChanged(focus);
}

bool DataEditorSession::isModified() const
{
    return !m_undo->isClean();
}

DataDocument::SaveResult DataEditorSession::save(DataDocument::SaveMode mode)
{
    if (m_document.isUntitled())
        return {};
    return saveAs(m_document.path(), m_document.format(), mode);
}

DataDocument::SaveResult DataEditorSession::saveAs(const QString &path, const DataFileFormat &format,
                                                   DataDocument::SaveMode mode)
{
    if (isBusy())
        return {};
    const QString before = m_document.path();
    // The worker saves a copy, which shares the text; nothing edits the
    // document while it runs, and the copy, with its new stamp, takes the
    // document's place.
    DataDocument saving = m_document;
    // The job holds its own copies: the path and form given may be the
    // document's own, and the event loop that turns meanwhile may destroy
    // this session with its window. The save then still goes to its end.
    const QString target = path;
    const DataFileFormat form = format;
    const QPointer<DataEditorSession> self(this);
    const WorkControl control = newWork();
    setBusy(u"保存しています…"_s);
    DataDocument::SaveResult result = runBeside(
        [saving = &saving, target, form, mode, control] { return saving->saveAs(target, form, mode, control); });
    if (!self)
        return result;
    m_document = std::move(saving);
    setBusy({});
    if (!result.ok)
        return result;
    m_undo->setClean();
    if (m_document.path() != before)
        emit pathChanged(m_document.path());
    return result;
}

DataDocument::OpenResult DataEditorSession::reload()
{
    if (isBusy())
        return {false, u"ファイルを保存しているところです。"_s};
    DataDocument again;
    setBusy(u"読み込んでいます…"_s);
    const QString path = m_document.path();
    const QPointer<DataEditorSession> self(this);
    const WorkControl control = newWork();
    const DataDocument::OpenResult result =
        runBeside([again = &again, path, control] { return again->open(path, control); });
    if (!self)
        return result;
    if (result.ok)
        m_document = std::move(again);
    setBusy({});
    if (!result.ok)
        return result;
    m_undo->clear();
    m_undo->setClean();
    emit modifiedChanged(false);
    emit contentChanged({});
    return result;
}

WorkControl DataEditorSession::newWork()
{
    m_stop = std::stop_source();
    return {m_stop.get_token(), m_probe};
}

void DataEditorSession::stopWork()
{
    if (isBusy())
        m_stop.request_stop();
}

void DataEditorSession::setBusy(const QString &doing)
{
    m_doing = doing;
    emit busyChanged(doing);
}

void DataEditorSession::markUnsaved()
{
    m_undo->resetClean();
}

QString DataEditorSession::displayName() const
{
    return m_document.isUntitled() ? u"無題"_s : QFileInfo(m_document.path()).fileName();
}

} // namespace porukano
