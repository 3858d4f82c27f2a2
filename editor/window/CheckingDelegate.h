#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace porukano {

// The editor of a list row in place: what is typed is handed to typed as it
// is typed, so that it is checked as in the new-item box.
class CheckingDelegate final : public QStyledItemDelegate
{
public:
    CheckingDelegate(std::function<void(const QString &)> typed, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<void(const QString &)> m_typed;
};

} // namespace porukano
