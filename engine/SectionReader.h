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

// A data file's raw bytes, or why they could not be had. The reason is
// written for a player: what is wrong with the file, in words they can act on.
struct DataFileBytes
{
    bool ok = false;
    QByteArray bytes;
    QString reason;
};

// Opens the file for reading only, reads it whole and closes it again.
DataFileBytes readDataFileBytes(const QString &path);

// ReadSections: reads the file into the tables, replacing what they held.
// The file is opened for reading only and closed again before this returns.
LoadResult ReadSections(const QString &path, SectionTables &tables);

// The same rules applied to bytes already in memory.
LoadResult ReadSectionsFromBytes(QByteArrayView bytes, SectionTables &tables);

// The same rules applied to decoded text.
LoadResult ReadSectionsFromText(QString text, SectionTables &tables);

} // namespace porukano
