#pragma once

#include "DataFileReport.h"

#include <QJsonObject>
#include <QString>

namespace porukano {

// The machine-readable form of a report: file, encoding, loaded, error, and
// when loaded sectionCount, maxItems, sections and deal.
QJsonObject reportJson(const DataFileReport &report);

// reportJson as the indented UTF-8 text the checker prints. Characters that
// a terminal takes as commands or as a change of writing direction (DEL, the
// C1 controls, the bidi embeddings, overrides and isolates) are written as
// \uXXXX escapes, so the text means the same to a JSON reader and prints
// harmlessly.
QByteArray reportJsonText(const DataFileReport &report);

// The summary a person reads on a terminal, in Japanese; text from the file
// is made safe to print.
QString reportText(const DataFileReport &report);

} // namespace porukano
