#pragma once

#include <QList>
#include <QListView>
#include <QString>

#include <optional>

class QDrag;
class QFontMetrics;
class QMimeData;
class QPixmap;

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

// What the pointer carries in a drag of count items, the first of them
// first: "朝" or "朝 ほか 2 項目", the item's beginning on one line, cut to
// fit a small label with "…" and kept inside a direction isolate so that
// the item's own controls never turn the count around.
QString itemDragCaption(QStringView first, qsizetype count, const QFontMetrics &metrics);

// A small rounded label with that caption in look's font and colours,
// drawn for look's screen. It stands beside the pointer, never under it,
// so that the row or gap the drop goes to stays in sight.
QPixmap itemDragPixmap(QStringView first, qsizetype count, const QWidget &look);

// The item list: its drags carry the chosen items' numbers and show the
// small label in place of the rows themselves, which at the list's width
// would hide the place they are dropped.
class ItemDragView final : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;

    // The drag of the chosen items, ready to run, or null when none of them
    // can be dragged; owned by the caller.
    QDrag *prepareDrag();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};

} // namespace porukano
