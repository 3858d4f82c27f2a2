#include "RowStops.h"

namespace porukano::guests {

bool RowStops::setHolder(int row, const StopHolder &holder)
{
    if (row < 0 || row >= RowCount)
        return false;
    m_holders[row] = holder;
    return true;
}

void RowStops::forgetGuest(const QString &token)
{
    for (StopHolder &holder : m_holders) {
        if (holder.kind == StopHolder::Kind::Guest && holder.token == token)
            holder = StopHolder{};
    }
}

void RowStops::setAllOpen(bool open)
{
    m_open.fill(open);
}

bool RowStops::setOpen(int row, bool open)
{
    if (row < 0 || row >= RowCount || m_open[row] == open)
        return false;
    m_open[row] = open;
    return true;
}

QList<int> RowStops::openTo(const QString &token) const
{
    QList<int> rows;
    for (int row = 0; row < RowCount; ++row) {
        const StopHolder &holder = m_holders[row];
        const bool holds = holder.kind == StopHolder::Kind::Anyone
                           || (holder.kind == StopHolder::Kind::Guest && holder.token == token);
        if (m_open[row] && holds)
            rows.append(row);
    }
    return rows;
}

} // namespace porukano::guests
