#pragma once

#include "ReelGame.h"
#include "ReportWarning.h"
#include "SectionReader.h"
#include "SectionTables.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace porukano {

// What the game makes of a sentence data file: the file is read through the
// game's own entry (ReadSections) and dealt by the game's own deal, and the
// result is described for the file's author. The checker prints it; an
// editor can show it for the text it holds.
class DataFileReport
{
public:
    static DataFileReport inspect(const QString &path);
    // The same for bytes in memory, e.g. a file being edited; displayName
    // stands for the path.
    static DataFileReport inspectBytes(QByteArrayView bytes, const QString &displayName);
    // The same for what a decode of such bytes gave.
    static DataFileReport inspectDecoded(DecodedText decoded, const QString &displayName);

    const QString &path() const { return m_path; }
    // False when the file could not be opened or read at all.
    bool fileRead() const { return m_load.fileRead; }
    const LoadResult &load() const { return m_load; }
    const SectionTables &tables() const { return m_tables; }
    // The sections bound to rows 0 to 3; empty when the file cannot be dealt.
    const QList<int> &deal() const { return m_deal; }
    // Why a game cannot be played with the file; empty when it can.
    const QString &error() const { return m_error; }
    bool playable() const { return m_error.isEmpty(); }
    const QList<ReportWarning> &warnings() const { return m_warnings; }

    // Item warnings past this many are only counted.
    static constexpr int MaxItemWarnings = 50;

private:
    void finish(const LoadFacts &facts);
    void collectWarnings(const LoadFacts &facts);
    void collectDealWarnings();
    void collectSectionWarnings(const LoadFacts &facts);

    QString m_path;
    LoadResult m_load;
    SectionTables m_tables;
    QList<int> m_deal;
    QString m_error;
    QList<ReportWarning> m_warnings;
};

} // namespace porukano
