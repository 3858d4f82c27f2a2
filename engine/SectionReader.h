#pragma once

#include "SectionTables.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

namespace porukano {

// The outcome of reading a sentence data file. On failure the tables are left
// partly rebuilt and must not be dealt from.
struct LoadResult
{
    bool ok = false;
    TextEncoding encoding = TextEncoding::Utf8;
    QString reason; // set when ok is false: what went wrong, and where
};

// ReadSections: reads the file into the tables, replacing what they held.
// The file is opened for reading only and closed again before this returns.
LoadResult ReadSections(const QString &path, SectionTables &tables);

// The same rules applied to bytes already in memory.
LoadResult ReadSectionsFromBytes(QByteArrayView bytes, SectionTables &tables);

// The same rules applied to decoded text.
LoadResult ReadSectionsFromText(QString text, SectionTables &tables);

} // namespace porukano
