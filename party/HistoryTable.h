#pragma once

#include "HistoryLine.h"

#include <QList>
#include <QString>

namespace porukano {

// The history as a table for other programs: UTF-8, one header line, then
// one row an entry, TAB between the columns, the guests' stars last. Tabs
// and line breaks inside a value become spaces, as the format has no
// quoting.
QString historyTableText(const QList<HistoryEntry> &entries);

} // namespace porukano
