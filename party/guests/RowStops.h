#pragma once

#include "GuestProtocol.h"

#include <QList>
#include <QString>

#include <array>

namespace porukano::guests {

// Who may stop a row from a phone: nobody (only the host's own button), any
// guest (the first press counts), or one guest by token.
struct StopHolder
{
    enum class Kind { Nobody, Anyone, Guest };
    Kind kind = Kind::Nobody;
    QString token;

    friend bool operator==(const StopHolder &, const StopHolder &) = default;
};

// The rows' Stop buttons on the phones: who holds each row, and which rows
// take a press now (the game's own button for the row is enabled). A row
// out of range changes nothing.
class RowStops
{
public:
    StopHolder holder(int row) const { return m_holders.at(row); }
    // False for a row out of range.
    bool setHolder(int row, const StopHolder &holder);
    // A guest who left the room holds no row any more.
    void forgetGuest(const QString &token);

    void setAllOpen(bool open);
    // True when the row's state changed.
    bool setOpen(int row, bool open);
    // The rows a guest may press now, top first.
    QList<int> openTo(const QString &token) const;

private:
    std::array<StopHolder, RowCount> m_holders;
    std::array<bool, RowCount> m_open{};
};

} // namespace porukano::guests
