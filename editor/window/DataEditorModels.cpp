#include "DataEditorModels.h"

#include "DocumentContent.h"
#include "PlainText.h"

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
    if (const qsizetype row = m_deal.indexOf(s); row >= 0)
        use = u"%1 段目"_s.arg(row + 1);
    else if (section.isMarked())
        use = u"使わない"_s;
    else
        use = u"配られない"_s;
    const QString text = u"%1. %2（%3 項目）— %4"_s.arg(QString::number(s + 1), isolated(title),
                                                        QString::number(section.itemCount()), use);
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
    Qt::ItemFlags flags = SectionPartModel::flags(index);
    const DocumentSection *section = currentSection();
    if (section && index.isValid() && index.row() < section->itemCount()
        && section->item(index.row()).size() > EditableCharacters)
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

bool ItemListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    return applyOrRefuse(DocumentEdits::setItem(m_session.content(), section(), index.row(), value.toString()),
                         index.row());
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
