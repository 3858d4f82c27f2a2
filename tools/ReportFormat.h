#pragma once

#include "DataFileReport.h"

#include <QJsonObject>
#include <QString>

namespace porukano {

// The machine-readable form of a report: file, encoding, loaded, error, and
// when loaded sectionCount, maxItems, sections and deal.
QJsonObject reportJson(const DataFileReport &report);

// The summary a person reads on a terminal, in Japanese; text from the file
// is made safe to print.
QString reportText(const DataFileReport &report);

} // namespace porukano
