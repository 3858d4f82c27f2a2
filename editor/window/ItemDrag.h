#pragma once

#include <QList>
#include <QString>

#include <optional>

class QMimeData;

namespace porukano {

class DataEditorSession;

// Items dragged out of the item list: which section they came from and
// which of its items (0-based). A drag only ever carries these numbers, so
// that dragging a huge item copies nothing of it, and a drop is taken only
// from the editor window that the drag began in.
struct DraggedItems
{
    int section = -1;
    QList<int> items;

    static QString mimeType();
    // The drag's data, owned by the caller (Qt's drag takes it over).
    QMimeData *toMimeData(const DataEditorSession &session) const;
    // What a drop carries, or nothing when it is not a drag of items of
    // this session's content as it is now: another window's or program's,
    // a section or item that is gone, or malformed numbers.
    static std::optional<DraggedItems> fromMimeData(const QMimeData *data, const DataEditorSession &session);
};

} // namespace porukano
