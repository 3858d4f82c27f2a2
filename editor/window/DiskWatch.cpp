#include "DiskWatch.h"

#include "DataEditorSession.h"
#include "EditorWidgets.h"
#include "FileWatch.h"
#include "MessagePresenter.h"

#include <QDir>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

DiskWatch::DiskWatch(DataEditorSession &session, MessagePresenter *messages, QWidget *window, Hooks hooks)
    : QObject(window)
    , m_session(session)
    , m_messages(messages)
    , m_window(window)
    , m_hooks(std::move(hooks))
    , m_watch(new FileWatch(this))
{
    connect(m_watch, &FileWatch::changed, this, &DiskWatch::FileWatch_Changed);
    connect(&m_session, &DataEditorSession::pathChanged, this, &DiskWatch::Session_PathChanged);
    connect(&m_session, &DataEditorSession::busyChanged, this, &DiskWatch::Session_BusyChanged);
    m_watch->setPath(m_session.document().path());
}

void DiskWatch::checkNow()
{
    // A question already open answers for this change too.
    if (m_asking)
        return;
    // While the file is being saved or read, the stamp to compare with is
    // not yet known: the file is looked at once that is done.
    if (m_session.isBusy()) {
        m_missed = true;
        return;
    }
    switch (m_session.document().diskChange()) {
    case DiskChange::None:
        return;
    case DiskChange::Removed:
        if (!m_session.isModified())
            m_session.markUnsaved();
        m_hooks.status(
            u"ファイルがほかのプログラムで削除されました。内容はこのまま開いています。保存すると作り直します。"_s);
        return;
    case DiskChange::Changed:
        break;
    }
    if (!m_session.isModified()) {
        const QPointer<DiskWatch> self(this);
        const DataDocument::OpenResult result = m_session.reload();
        if (!self)
            return;
        if (result.stopped)
            m_hooks.status(u"ファイルがほかのプログラムで変更されましたが、読み直しを中止しました。"_s);
        else
            m_hooks.status(result.ok
                               ? u"ファイルがほかのプログラムで変更されたので、読み直しました。"_s
                               : u"ファイルがほかのプログラムで変更されましたが、読み直せません: "_s + result.reason);
        return;
    }
    askAboutEdits();
}

void DiskWatch::askAboutEdits()
{
    m_asking = true;
    Message question;
    question.title = editorWindowName();
    question.text = u"「%1」が、ほかのプログラムで変更されました。"_s.arg(m_session.displayName());
    question.detail =
        u"このエディターには、保存していない変更があります。ファイルを読み直すと、その変更は失われます。\n"_s
        + QDir::toNativeSeparators(m_session.document().path());
    question.icon = QMessageBox::Question;
    question.buttons = QMessageBox::Discard | QMessageBox::Ignore | QMessageBox::Save;
    question.defaultButton = QMessageBox::Ignore;
    question.buttonTexts = {{QMessageBox::Discard, u"読み直す(&R)"_s},
                            {QMessageBox::Ignore, u"自分の変更を残す(&K)"_s},
                            {QMessageBox::Save, u"別の名前で保存(&A)..."_s}};
    const QMessageBox::StandardButton answer = m_messages->ask(m_window, question);
    m_asking = false;
    switch (answer) {
    case QMessageBox::Discard: {
        const QPointer<DiskWatch> self(this);
        const DataDocument::OpenResult result = m_session.reload();
        if (!self)
            return;
        if (result.stopped)
            m_hooks.status(u"読み直しを中止しました。変更はこのまま残っています。"_s);
        else
            m_hooks.status(result.ok ? u"ファイルを読み直しました。"_s
                                     : u"ファイルを読み直せません: "_s + result.reason);
        break;
    }
    case QMessageBox::Save:
        m_hooks.saveAs();
        break;
    default:
        // The player's text stays; the next save asks before it overwrites.
        m_hooks.status(u"自分の変更を残しました。保存するときに、上書きするかどうかを聞きます。"_s);
        break;
    }
}

bool DiskWatch::askOverwrite()
{
    Message question;
    question.title = editorWindowName();
    question.text =
        u"「%1」は、読み込んだ後でほかのプログラムに変更されています。上書きしますか。"_s.arg(m_session.displayName());
    question.detail = u"上書きすると、ほかのプログラムでの変更は失われます。"_s;
    question.icon = QMessageBox::Warning;
    question.buttons = QMessageBox::Save | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    question.buttonTexts = {{QMessageBox::Save, u"上書きする(&O)"_s}, {QMessageBox::Cancel, u"保存しない(&N)"_s}};
    return m_messages->ask(m_window, question) == QMessageBox::Save;
}

void DiskWatch::FileWatch_Changed()
{
    checkNow();
}

void DiskWatch::Session_BusyChanged(const QString &doing)
{
    if (doing.isEmpty() && std::exchange(m_missed, false))
        checkNow();
}

void DiskWatch::Session_PathChanged(const QString &path)
{
    m_watch->setPath(path);
}

} // namespace porukano
