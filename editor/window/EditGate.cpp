#include "EditGate.h"

#include "DataEditorSession.h"
#include "DocumentContent.h"
#include "EditNotice.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

EditGate::EditGate(DataEditorSession &session, EditNotice &notice) : m_session(session), m_notice(notice)
{
}

const DocumentContent &EditGate::content() const
{
    return m_session.content();
}

int EditGate::existing(int s) const
{
    return s >= 0 && s < content().sectionCount() ? s : -1;
}

std::optional<TextEncoding> EditGate::encoding() const
{
    const DataDocument &document = m_session.document();
    return document.formatIsFixed() ? std::optional<TextEncoding>(document.format().encoding) : std::nullopt;
}

bool EditGate::apply(const DocumentEdit &edit, const std::function<void(const QString &)> &retry) const
{
    // Nothing is edited while the file is being saved or read.
    if (m_session.isBusy())
        return false;
    if (edit.ok) {
        m_notice.dismiss();
        m_session.apply(edit);
        return true;
    }
    const QString safeForm = edit.safeForm;
    if (retry && !safeForm.isEmpty())
        m_notice.offer(edit.problem, u"「%1」にする"_s.arg(isolated(safeForm)), [retry, safeForm] { retry(safeForm); });
    else
        m_notice.offer(edit.problem, QString(), nullptr);
    return false;
}

} // namespace porukano
