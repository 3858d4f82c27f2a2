#pragma once

#include "ReferenceReader.h"
#include "SectionTables.h"
#include "TextEncoding.h"

#include <QByteArrayView>
#include <QString>

namespace porukano::fuzz {

// Ends the run with a message; libFuzzer keeps the input that led here.
[[noreturn]] void fail(const char *what, const QString &detail = {});

// The text with every character outside printable ASCII spelled as \uXXXX,
// so that a failure report shows exactly what differed.
QString visible(const QString &text);

// Compares the game's tables with the reference reading and fails at the
// first difference.
void expectSameTables(const reference::Tables &expected, const SectionTables &tables, const char *where);

reference::Encoding referenceEncoding(TextEncoding encoding);

// A file of this process's own in the temporary folder, rewritten for each
// input, for code that reads data files by name.
QString scratchFile(QByteArrayView bytes);

} // namespace porukano::fuzz
