#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <limits>
#include <vector>

namespace porukano {

// The tables one load of a sentence data file produces. Indexes follow the
// file: sections count from 1 and lines within a section count from 1, with
// index 0 of each carrying nothing except itemCount(0), the number of sections.
//
// The decoded text is kept once; each section records where its lines lie in
// it, so memory follows the size of the file instead of
// sections × longest section, and a draw is still one indexed read.
class SectionTables
{
public:
    // Sections a file may hold; a further section fails the load.
    static constexpr int MaxSections = 256;
    // The highest a section's line counter may rise: it counts the section's
    // items so far plus the line being read, in 16 bits with a sign.
    static constexpr int MaxLineCounter = 32767;
    // The longest text the tables hold, in UTF-16 units; far more than the
    // largest data file that is read can give.
    static constexpr qsizetype MaxTextUnits = qsizetype(std::numeric_limits<std::uint32_t>::max());

    // ItemCount(0): the number of sections of the last load.
    int sectionCount() const { return static_cast<int>(m_sections.size()); }

    // ItemCount(s) for s >= 1; ItemCount(0) is sectionCount(). Out of range: 0.
    int itemCount(int section) const;

    // ItemText(s, k). For a section with no items, line 1 holds
    // noDataText(). Behind the last item of a section that ended with a
    // terminator lies that terminator line. Any other cell is empty.
    QString itemText(int section, int line) const;
    // The same cell, cut to at most limit characters and "…" when longer.
    // Only that beginning is looked at and copied, so that the cost does not
    // depend on the item's length.
    QString itemBeginning(int section, int line, qsizetype limit) const;

    // A section's title and suffix, whole: what the checker and the editor
    // compare and report.
    QString rowTitle(int section) const;
    QString itemSuffix(int section) const;
    // The same texts where the tables hold them, valid until the next load
    // or clear(): a title or suffix may be as long as the file, and a game
    // takes only its beginning of it.
    QStringView rowTitleView(int section) const;
    QStringView itemSuffixView(int section) const;

    // SectionUsed(s): -1 (may be dealt) or 0 (carried a marker line).
    std::int16_t sectionUsed(int section) const;
    bool isDealt(int section) const { return sectionUsed(section) != 0; }

    // The largest value the per-section line counter reached in the last load.
    int maxItems() const { return m_maxItems; }

    // The 1-based line of the file on which the section begins.
    qint64 firstLine(int section) const;

    // What a draw from a section without items yields.
    static QString noDataText();
    // The line that ends a section, and the marker line (in any letter case)
    // that keeps a section out of the deal.
    static QString terminatorLine();
    static QString markerLine();

    void clear();

private:
    friend class SectionReader;

    // Where a line's text lies in the decoded text.
    struct Span
    {
        std::uint32_t start = 0;
        std::uint32_t size = 0;
    };

    struct Section
    {
        // Where in the text each stored line begins: the items, then the
        // terminator when there was one. A line runs to the next line end,
        // which no line contains, so its length need not be kept.
        // 32 bits are enough: a data file holds at most MaxTextUnits.
        std::vector<std::uint32_t> lines;
        int itemCount = 0;
        qint64 firstLine = 0;
        // The title and the suffix without their marks, kept as places in
        // the text rather than copies of it.
        Span title;
        Span suffix;
        bool used = true;
    };

    const Section *section(int s) const;
    QStringView view(Span span) const { return QStringView(m_text).sliced(span.start, span.size); }

    QString m_text;
    std::vector<Section> m_sections;
    int m_maxItems = 0;
};

} // namespace porukano
