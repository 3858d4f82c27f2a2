#include "ItemDrag.h"

#include "DataEditorSession.h"
#include "DocumentContent.h"
#include "PlainText.h"
#include "TextBounds.h"

#include <QCoreApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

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

// The most of the first item a caption looks at; the label's width cuts it
// shorter still.
constexpr qsizetype CaptionCharacters = 64;
// The widest the item's text stands in the label, in lines' heights (about
// as many full-width characters).
constexpr int CaptionLines = 10;
// Where the label stands from the pointer: below and to the right, clear of
// the cursor's arrow and of the drop line at the pointer's height.
constexpr QPoint LabelOffset(18, 14);

} // namespace

QString itemDragCaption(QStringView first, qsizetype count, const QFontMetrics &metrics)
{
    const QString shown = metrics.elidedText(visibleText(boundedText(first, CaptionCharacters)), Qt::ElideRight,
                                             CaptionLines * metrics.height());
    if (shown.trimmed().isEmpty())
        return u"%1 項目"_s.arg(count);
    if (count <= 1)
        return isolated(shown);
    return u"%1 ほか %2 項目"_s.arg(isolated(shown)).arg(count - 1);
}

QPixmap itemDragPixmap(QStringView first, qsizetype count, const QWidget &look)
{
    const QFontMetrics metrics = look.fontMetrics();
    const QString caption = itemDragCaption(first, count, metrics);
    const int pad = metrics.height() / 2;
    const QSize size(metrics.horizontalAdvance(caption) + 2 * pad, metrics.height() + pad);
    const qreal ratio = look.devicePixelRatioF();
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // See-through where a compositor allows it, so that the rows under the
    // label still show.
    QColor back = look.palette().color(QPalette::Highlight);
    back.setAlpha(200);
    painter.setPen(Qt::NoPen);
    painter.setBrush(back);
    painter.drawRoundedRect(QRectF(QPointF(), QSizeF(size)), pad, pad);
    painter.setPen(look.palette().color(QPalette::HighlightedText));
    painter.setFont(look.font());
    // drawText() lays the caption out as plain text, whatever it holds.
    painter.drawText(QRect(QPoint(), size), Qt::AlignCenter | Qt::TextSingleLine, caption);
    return pixmap;
}

QDrag *ItemDragView::prepareDrag()
{
    if (!model())
        return nullptr;
    QModelIndexList indexes;
    for (const QModelIndex &index : selectedIndexes())
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            indexes.append(index);
    if (indexes.isEmpty())
        return nullptr;
    std::sort(indexes.begin(), indexes.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QMimeData *carried = model()->mimeData(indexes);
    if (!carried)
        return nullptr;
    auto *drag = new QDrag(this);
    drag->setMimeData(carried);
    drag->setPixmap(itemDragPixmap(indexes.first().data(Qt::EditRole).toString(), indexes.size(), *this));
    // A hot spot outside the label puts the label beside the pointer.
    drag->setHotSpot(-LabelOffset);
    return drag;
}

void ItemDragView::startDrag(Qt::DropActions supportedActions)
{
    QDrag *drag = prepareDrag();
    if (!drag)
        return;
    // A drop taken as a move has been made by the model already, so the
    // dragged rows are not removed here as the base view would.
    drag->exec(supportedActions, defaultDropAction());
    drag->deleteLater();
}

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
