#pragma once

#include "DocumentEdits.h"

#include "TextEncoding.h"

#include <functional>
#include <optional>

namespace porukano {

class DataEditorSession;
class EditNotice;

// Where every edit a panel of the editor makes goes: an accepted one becomes
// one step on the undo stack and clears the notice, a refused one is
// explained on the notice, with its safe form offered where retry can
// apply it.
class EditGate final
{
public:
    EditGate(DataEditorSession &session, EditNotice &notice);

    const DocumentContent &content() const;
    // A section number that is still in the content, or -1.
    int existing(int s) const;
    EditNotice &notice() const { return m_notice; }
    // The encoding the file will be written in; none while a new file has
    // not chosen one.
    std::optional<TextEncoding> encoding() const;

    // True when the edit was accepted.
    bool apply(const DocumentEdit &edit, const std::function<void(const QString &)> &retry = {}) const;

private:
    DataEditorSession &m_session;
    EditNotice &m_notice;
};

} // namespace porukano
