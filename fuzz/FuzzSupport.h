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

// A file of this process's own holding one input, for code that reads data
// files by name; it goes when the object does. libFuzzer ends a run without
// running destructors, so nothing is left that would outlive one input.
class ScratchFile
{
public:
    explicit ScratchFile(QByteArrayView bytes);
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

} // namespace porukano::fuzz
