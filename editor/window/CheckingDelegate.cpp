#include "CheckingDelegate.h"

#include <QLineEdit>

namespace porukano {

CheckingDelegate::CheckingDelegate(std::function<void(const QString &)> typed, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_typed(std::move(typed))
{
}

QWidget *CheckingDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        QObject::connect(line, &QLineEdit::textEdited, line, m_typed);
    return editor;
}

} // namespace porukano
