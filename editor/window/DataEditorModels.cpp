#include "DataEditorModels.h"

#include "DocumentContent.h"
#include "ItemRules.h"
#include "PlainText.h"

#include <QMimeData>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

SectionListModel::SectionListModel(DataEditorSession &session, QObject *parent)
    : QAbstractListModel(parent)
    , m_session(session)
    , m_rows(session.content().sectionCount())
{
    connect(&m_session, &DataEditorSession::contentChanged, this, &SectionListModel::contentChanged);
}

int SectionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant SectionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_session.content().sectionCount())
        return {};
    const int s = index.row();
    const DocumentSection &section = m_session.content().sections[s];
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QString title = section.title().isEmpty() ? u"（タイトルなし）"_s : section.title();
    QString use;
    if (const qsizetype row = m_deal ? m_deal->indexOf(s) : -1; row >= 0)
        use = u"%1 段目"_s.arg(row + 1);
    else if (section.isMarked())
        use = u"使わない"_s;
    else if (m_deal)
        use = u"配られない"_s;
    // A big file is shown before its first check is done: what is dealt is
    // not known yet, and no section is said to be left out.
    QString text =
        u"%1. %2（%3 項目）"_s.arg(QString::number(s + 1), isolated(title), QString::number(section.itemCount()));
    if (!use.isEmpty())
        text += u"— "_s + use;
    // A tooltip is rich text when it looks like it; the title is the file's.
    return role == Qt::ToolTipRole ? QVariant(Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap)) : QVariant(text);
}

void SectionListModel::setDeal(const QList<int> &deal)
{
    if (deal == m_deal)
        return;
    m_deal = deal;
    if (m_rows > 0)
        emit dataChanged(index(0), index(m_rows - 1));
}

Qt::ItemFlags SectionListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsDropEnabled | Qt::ItemNeverHasChildren;
    return flags;
}

QStringList SectionListModel::mimeTypes() const
{
    return {DraggedItems::mimeType()};
}

Qt::DropActions SectionListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool SectionListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                       const QModelIndex &parent) const
{
    // Onto a section (the view says so with row -1 and the section as
    // parent), and one that is not the items' own.
    if (action != Qt::MoveAction || row != -1 || !parent.isValid() || parent.row() >= m_rows)
        return false;
    const std::optional<DraggedItems> dragged = DraggedItems::fromMimeData(data, m_session);
    return dragged && dragged->section != parent.row();
}

bool SectionListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                    const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    emit itemsDropped(*DraggedItems::fromMimeData(data, m_session), parent.row());
    return true;
}

void SectionListModel::contentChanged()
{
    const int rows = m_session.content().sectionCount();
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else if (rows > 0) {
        emit dataChanged(index(0), index(rows - 1));
    }
}

SectionPartModel::SectionPartModel(DataEditorSession &session, QObject *parent)
    : QAbstractListModel(parent)
    , m_session(session)
{
    connect(&m_session, &DataEditorSession::contentChanged, this, &SectionPartModel::contentChanged);
}

const DocumentSection *SectionPartModel::currentSection() const
{
    const DocumentContent &content = m_session.content();
    return m_section >= 0 && m_section < content.sectionCount() ? &content.sections[m_section] : nullptr;
}

void SectionPartModel::setSection(int s)
{
    beginResetModel();
    m_section = s;
    const DocumentSection *section = currentSection();
    m_rows = section ? countIn(*section) : 0;
    endResetModel();
}

int SectionPartModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

Qt::ItemFlags SectionPartModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

void SectionPartModel::contentChanged()
{
    const DocumentSection *section = currentSection();
    const int rows = section ? countIn(*section) : 0;
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else if (rows > 0) {
        // The same number of rows: the views keep their selection.
        emit dataChanged(index(0), index(rows - 1));
    }
}

bool SectionPartModel::applyOrRefuse(const DocumentEdit &edit, int row)
{
    if (!edit.ok) {
        emit refused(edit, row);
        return false;
    }
    return m_session.apply(edit);
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    const DocumentSection *section = currentSection();
    if (!section || !index.isValid() || index.row() >= section->itemCount())
        return {};
    const QString item = section->item(index.row());
    if (role == Qt::EditRole)
        return item;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const qsizetype shown = role == Qt::DisplayRole ? ShownCharacters : 3 * ShownCharacters;
        const QStringView head = textBeginning(item, shown);
        QString text = visibleText(head);
        if (head.size() < item.size())
            text += u"…（%1 文字）"_s.arg(item.size());
        // A tooltip is rich text when it looks like it; the item is the file's.
        return role == Qt::ToolTipRole && head.size() < item.size()
                   ? QVariant(Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal))
               : role == Qt::DisplayRole ? QVariant(text)
                                         : QVariant();
    }
    return {};
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex &index) const
{
    // Drops between rows, and below the last, are taken too.
    if (!index.isValid())
        return currentSection() ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags flags = SectionPartModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const DocumentSection *section = currentSection();
    if (section && index.isValid() && index.row() < section->itemCount()
        && section->item(index.row()).size() > EditableCharacters)
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

QStringList ItemListModel::mimeTypes() const
{
    return {DraggedItems::mimeType()};
}

QMimeData *ItemListModel::mimeData(const QModelIndexList &indexes) const
{
    const DocumentSection *shown = currentSection();
    if (!shown || indexes.isEmpty())
        return nullptr;
    DraggedItems dragged;
    dragged.section = section();
    for (const QModelIndex &index : indexes)
        if (index.isValid() && index.row() < shown->itemCount())
            dragged.items.append(index.row());
    std::sort(dragged.items.begin(), dragged.items.end());
    return dragged.toMimeData(m_session);
}

Qt::DropActions ItemListModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions ItemListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

int ItemListModel::dropRow(const QMimeData *data, int row, const QModelIndex &parent) const
{
    const std::optional<DraggedItems> dragged = DraggedItems::fromMimeData(data, m_session);
    if (!dragged || dragged->section != section())
        return -1;
    // Dropped onto an item: before it; between items: there; below the
    // last: at the end.
    const int at = parent.isValid() ? parent.row() : row < 0 ? rowCount() : row;
    return at <= rowCount() ? at : -1;
}

bool ItemListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                    const QModelIndex &parent) const
{
    return action == Qt::MoveAction && dropRow(data, row, parent) >= 0;
}

bool ItemListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    if (action != Qt::MoveAction)
        return false;
    const int at = dropRow(data, row, parent);
    if (at < 0)
        return false;
    emit itemsDroppedBefore(DraggedItems::fromMimeData(data, m_session)->items, at);
    // A drop taken as a move makes the source view remove the dragged rows
    // through removeRows(), which this model leaves undone: the edit above
    // has moved them already.
    return true;
}

bool ItemListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const QString text = value.toString();
    DocumentEdit edit = DocumentEdits::setItem(m_session.content(), section(), index.row(), text);
    // The file's encoding is a rule of the item too, told now, not at save.
    const DataDocument &document = m_session.document();
    if (edit.ok && document.formatIsFixed()) {
        if (const TextCheck check = checkEncodable(text, document.format().encoding); !check.ok) {
            edit = DocumentEdit{};
            edit.problem = check.problem;
            edit.safeForm = check.safeForm;
        }
    }
    return applyOrRefuse(edit, index.row());
}

QString CommentListModel::emptyLineText()
{
    return u"（空行）"_s;
}

QVariant CommentListModel::data(const QModelIndex &index, int role) const
{
    const DocumentSection *section = currentSection();
    if (!section || !index.isValid() || index.row() >= section->commentCount())
        return {};
    const QString line = section->comment(index.row());
    if (role == Qt::DisplayRole)
        return line.isEmpty() ? emptyLineText() : line;
    if (role == Qt::EditRole)
        return line;
    return {};
}

bool CommentListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    return applyOrRefuse(DocumentEdits::setComment(m_session.content(), section(), index.row(), value.toString()),
                         index.row());
}

} // namespace porukano
