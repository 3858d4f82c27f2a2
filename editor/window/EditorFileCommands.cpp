/*
 * Runs the save, open and close decisions of one editor window. Both save commands commit the
 * form, let the session write, and hand the result to finishSave, which asks about overwriting,
 * reports a stop or failure, or announces success. Opening another file and closing go through
 * maybeSave first. Session work can turn the event loop and destroy this object, so a QPointer is
 * checked after such calls before any member is touched.
 */
#include "EditorFileCommands.h"

#include "CheckWording.h"
#include "DataEditorSession.h"
#include "DiskWatch.h"
#include "EditGate.h"
#include "EditNotice.h"
#include "EditorFileChooser.h"
#include "EditorWidgets.h"
#include "ItemRules.h"
#include "MessagePresenter.h"
#include "SectionFormPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QStatusBar>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

EditorFileCommands::EditorFileCommands(QMainWindow &window, Parts parts)
    : QObject(&window)
    , m_window(window)
    , m_parts(std::move(parts))
{
    // The watch gets two callbacks: one shows a text in the status bar for 15 seconds, the other
    // runs the save-as command.
    m_disk = new DiskWatch(m_parts.session, m_parts.messages, &m_window,
                           {[this](const QString &text) { m_window.statusBar()->showMessage(text, 15000); },
                            [this] { return saveFileAs(); }});
}

QString EditorFileCommands::suggestedPath() const
{
    const DataDocument &document = m_parts.session.document();
    if (!document.isUntitled())
        return document.path();
    // An untitled document is suggested in the documents folder, or in the home folder when that
    // location is empty or no directory.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::homePath();
    return QDir(dir).filePath(u"新しいデータ.DAT"_s);
}

bool EditorFileCommands::saveFile()
{
    DataEditorSession &session = m_parts.session;
    // While the session is busy the answer is false, which maybeSave passes on as "stay", so a
    // window is not closed on a save that never started.
    if (session.isBusy())
        return false;
    if (session.document().isUntitled())
        return saveFileAs();
    m_parts.form.commitFields();
    // The encoding is taken before the save starts, since finishSave needs the one this attempt
    // used to offer a replacement for an item.
    const TextEncoding encoding = session.document().format().encoding;
    // The save runs while the event loop turns, in which the window may be
    // destroyed; the save goes to its end all the same.
    const QPointer<EditorFileCommands> self(this);
    const DataDocument::SaveResult result = session.save();
    return self ? finishSave(result, encoding) : result.ok;
}

bool EditorFileCommands::saveFileAs()
{
    DataEditorSession &session = m_parts.session;
    if (session.isBusy())
        return false;
    m_parts.form.commitFields();
    const DataDocument &document = session.document();
    // Only a fixed format counts as the file's own; otherwise the chooser gets none and offers
    // just the standard ones.
    const std::optional<DataFileFormat> current =
        document.formatIsFixed() ? std::optional<DataFileFormat>(document.format()) : std::nullopt;
    const auto choice = m_parts.files->chooseSave(&m_window, suggestedPath(), current);
    if (!choice)
        return false;
    const TextEncoding encoding = choice->format.encoding;
    const QPointer<EditorFileCommands> self(this);
    const DataDocument::SaveResult result = session.saveAs(choice->path, choice->format);
    return self ? finishSave(result, encoding) : result.ok;
}

bool EditorFileCommands::finishSave(const DataDocument::SaveResult &result, TextEncoding encoding)
{
    // Another program's change is never overwritten without asking.
    if (result.changedElsewhere) {
        if (!m_disk->askOverwrite())
            return false;
        const QPointer<EditorFileCommands> self(this);
        // The second attempt goes through finishSave again, so being stopped or failing is
        // reported just as for the first. The pointer is taken anew because this save can outlive
        // the window too.
        const DataDocument::SaveResult again = m_parts.session.save(DataDocument::SaveMode::Overwrite);
        return self ? finishSave(again, encoding) : again.ok;
    }
    if (result.stopped) {
        m_window.statusBar()->showMessage(
            u"保存を中止しました。ファイルは元のままで、変更はまだ保存されていません。"_s);
        return false;
    }
    if (!result.ok) {
        // The place is announced before the message is presented, and the replacement is offered
        // last.
        emit saveStopped(result.where);
        Message message;
        message.title = editorWindowName();
        message.text = u"保存できませんでした。"_s;
        message.detail = result.message;
        message.icon = QMessageBox::Warning;
        m_parts.messages->present(&m_window, message);
        offerEncodableItem(result.where, encoding);
        return false;
    }
    emit saved();
    if (m_parts.makeCurrent)
        m_parts.makeCurrent(m_parts.session.document().path());
    return true;
}

void EditorFileCommands::offerEncodableItem(const EditFocus &where, TextEncoding encoding)
{
    // The failure's place may name no section or item at all, so both indexes are checked against
    // the present content before the item is read.
    const int s = m_parts.edits.existing(where.section);
    const DocumentContent &content = m_parts.session.content();
    if (s < 0 || where.item < 0 || where.item >= content.sections[s].itemCount())
        return;
    const int k = where.item;
    const TextCheck check = checkEncodable(content.sections[s].item(k), encoding);
    if (check.ok || check.safeForm.isEmpty())
        return;
    const QString safe = check.safeForm;
    // The indexes and the text are captured by value because the locals are gone if the offer is
    // taken up later. The content is fetched again at that moment, so the edit builds on the
    // document as it then is.
    m_parts.notice.offer(check.problem, u"「%1」にする"_s.arg(quotedText(safe)), [this, s, k, safe] {
        m_parts.edits.apply(DocumentEdits::setItem(m_parts.session.content(), s, k, safe));
    });
}

bool EditorFileCommands::maybeSave()
{
    // Fields are committed before the question whether anything is modified, so that typing still
    // in the form counts.
    m_parts.form.commitFields();
    if (!m_parts.session.isModified())
        return true;
    Message question;
    question.title = editorWindowName();
    question.text = u"「%1」の変更を保存しますか。"_s.arg(m_parts.session.displayName());
    question.detail = u"保存しないと、変更は失われます。"_s;
    question.icon = QMessageBox::Question;
    question.buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Save;
    // Each answer has its access key, as the menus' items do.
    question.buttonTexts = {{QMessageBox::Save, u"保存する(&S)"_s},
                            {QMessageBox::Discard, u"保存しない(&N)"_s},
                            {QMessageBox::Cancel, u"キャンセル(&C)"_s}};
    // Choosing to save gives the save's own result: a failed, stopped or cancelled save means the
    // player stays. Closing the question any other way counts as Cancel.
    switch (m_parts.messages->ask(&m_window, question)) {
    case QMessageBox::Save:
        return saveFile();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool EditorFileCommands::openAnother()
{
    // A save asked for here may see the window destroyed.
    const QPointer<EditorFileCommands> self(this);
    // The order matters: without an opener nothing is asked, and self is tested last because
    // maybeSave is what may destroy this object. After that, m_parts must not be used unless self
    // still holds.
    if (!m_open || !maybeSave() || !self)
        return false;
    const QString folder = QFileInfo(suggestedPath()).absolutePath();
    const std::optional<QString> path = m_parts.files->chooseOpen(&m_window, folder);
    if (!path)
        return false;
    // The file is read while the event loop turns, in which the window may
    // be closed.
    const QPointer<QMainWindow> window(&m_window);
    QWidget *opened = m_open(*path);
    if (!window || !opened)
        return false;
    // The opener may give back this very window, which then stays open. For a different one the
    // flag is set before close(), so that mayClose lets it through without asking a second time.
    if (opened != &m_window) {
        m_closeWithoutAsking = true;
        m_window.close();
    }
    return true;
}

bool EditorFileCommands::mayClose()
{
    return m_closeWithoutAsking || maybeSave();
}

} // namespace porukano
