#pragma once

#include "SectionTables.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace porukano {

// The outcome of reading a sentence data file. On failure the tables are left
// partly rebuilt and must not be dealt from.
struct LoadResult
{
    bool ok = false;
    // False when the file could not be opened or read at all; its text was
    // then never looked at.
    bool fileRead = false;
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

// The largest data file that is read; a larger one is refused before any of
// it is read, so that a file that never ends (a device) cannot use up memory.
inline constexpr qint64 MaxDataFileBytes = qint64(1) << 30;

// Opens the file for reading only, reads it whole and closes it again. Only
// an ordinary file of at most MaxDataFileBytes is read; the open never waits
// (a FIFO without a writer is refused, not waited for).
DataFileBytes readDataFileBytes(const QString &path);

// The reasons readDataFileBytes gives, for a failed open with the system's
// error number, for something that is not an ordinary file, and for a file
// over the limit.
QString openFailureReason(int error, const QString &path);
QString notAFileReason(const QString &path, bool isDirectory);
QString tooLargeReason(const QString &path, qint64 size);

// What a load notices on the way, for the data file report; gathered only
// when asked for, so the game pays nothing for it.
struct LoadFacts
{
    struct ItemRef
    {
        int section = 0;
        int item = 0;
    };
    // Sections whose title, suffix or items hold U+FFFD, text that could not
    // be decoded; in file order.
    std::vector<int> undecodableSections;
    // Items whose first letter that is no blank may make them read as
    // another kind of line to their author (mayLookLikeAnotherKind); in file
    // order, to be looked at closer.
    std::vector<ItemRef> lookAlikeCandidates;
};

// ReadSections: reads the file into the tables, replacing what they held.
// The file is opened for reading only and closed again before this returns.
// With facts, the facts of this load are gathered into it as well.
LoadResult ReadSections(const QString &path, SectionTables &tables, LoadFacts *facts = nullptr);

// The same rules applied to bytes already in memory.
LoadResult ReadSectionsFromBytes(QByteArrayView bytes, SectionTables &tables, LoadFacts *facts = nullptr);

// The same rules applied to decoded text.
LoadResult ReadSectionsFromText(QString text, SectionTables &tables, LoadFacts *facts = nullptr);

// The same for what a decode of the file's bytes gave, e.g. one made by a
// faster decoder that gives the same text as decodeDataFile.
LoadResult ReadSectionsFromDecoded(DecodedText decoded, SectionTables &tables, LoadFacts *facts = nullptr);

} // namespace porukano
