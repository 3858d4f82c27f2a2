#pragma once

#include "ReportWarning.h"
#include "SectionReader.h"
#include "SectionTables.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace porukano {

// What the game makes of a sentence data file: the file is read and dealt
// exactly as a game would, and the result is described for the file's author.
class DataFileReport
{
public:
    static DataFileReport inspect(const QString &path);

    const QString &path() const { return m_path; }
    // False when the file could not be opened or read at all.
    bool fileRead() const { return m_fileRead; }
    const LoadResult &load() const { return m_load; }
    const SectionTables &tables() const { return m_tables; }
    // The sections bound to rows 0 to 3; empty when the file cannot be dealt.
    const QList<int> &deal() const { return m_deal; }
    // Why a game cannot be played with the file; empty when it can.
    const QString &error() const { return m_error; }
    bool playable() const { return m_error.isEmpty(); }
    const QList<ReportWarning> &warnings() const { return m_warnings; }

    // The machine-readable form: file, encoding, loaded, error, and when
    // loaded sectionCount, maxItems, sections and deal.
    QJsonObject toJson() const;
    // The summary a person reads, in Japanese.
    QString toText() const;

    // Item warnings past this many are only counted.
    static constexpr int MaxItemWarnings = 50;

private:
    void collectWarnings();

    QString m_path;
    bool m_fileRead = false;
    LoadResult m_load;
    SectionTables m_tables;
    QList<int> m_deal;
    QString m_error;
    QList<ReportWarning> m_warnings;
};

} // namespace porukano
