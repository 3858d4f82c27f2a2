#include "ItemDrag.h"

#include "DataEditorSession.h"

#include <QCoreApplication>
#include <QMimeData>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// Which window a drag began in: this process and this session. Another
// program may put any bytes under the same type; those are refused.
QByteArray sourceTag(const DataEditorSession &session)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(quintptr(&session), 16);
}

} // namespace

QString DraggedItems::mimeType()
{
    return u"application/x-porukano-editor-items"_s;
}

QMimeData *DraggedItems::toMimeData(const DataEditorSession &session) const
{
    QByteArray bytes = sourceTag(session) + '\n' + QByteArray::number(section) + '\n';
    for (int k : items)
        bytes += QByteArray::number(k) + ' ';
    auto *data = new QMimeData;
    data->setData(mimeType(), bytes);
    return data;
}

std::optional<DraggedItems> DraggedItems::fromMimeData(const QMimeData *data, const DataEditorSession &session)
{
    if (!data || !data->hasFormat(mimeType()))
        return std::nullopt;
    const QByteArray bytes = data->data(mimeType());
    const QList<QByteArray> parts = bytes.split('\n');
    if (parts.size() != 3 || parts[0] != sourceTag(session))
        return std::nullopt;
    const DocumentContent &content = session.content();
    DraggedItems dragged;
    bool ok = false;
    dragged.section = parts[1].toInt(&ok);
    if (!ok || dragged.section < 0 || dragged.section >= content.sectionCount())
        return std::nullopt;
    const int count = content.sections[dragged.section].itemCount();
    for (const QByteArray &number : parts[2].split(' ')) {
        if (number.isEmpty())
            continue;
        const int k = number.toInt(&ok);
        if (!ok || k < 0 || k >= count || dragged.items.size() >= count)
            return std::nullopt;
        dragged.items.append(k);
    }
    std::sort(dragged.items.begin(), dragged.items.end());
    dragged.items.erase(std::unique(dragged.items.begin(), dragged.items.end()), dragged.items.end());
    if (dragged.items.isEmpty())
        return std::nullopt;
    return dragged;
}

} // namespace porukano
