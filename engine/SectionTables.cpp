/*
 * Answers lookups into one loaded file by turning section and line numbers into places in a single
 * shared text. Lookups by section go through section(), whose null for a number out of range
 * becomes an empty or zero answer. An item is found by its stored start and a search for the line
 * end, a title or suffix by its stored start and size.
 */
#include "SectionTables.h"

#include "TextBounds.h"

#include "LineSplit.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

// The pointer leads into m_sections, so it holds only until that vector changes.
const SectionTables::Section *SectionTables::section(int s) const
{
    if (s < 1 || s > sectionCount())
        return nullptr;
    return &m_sections[static_cast<std::size_t>(s - 1)];
}

int SectionTables::itemCount(int s) const
{
    if (s == 0)
        return sectionCount();
    const Section *sec = section(s);
    return sec ? sec->itemCount : 0;
}

QString SectionTables::itemText(int s, int line) const
{
    const Section *sec = section(s);
    if (!sec || line < 1)
        return {};
    if (sec->itemCount == 0)
        return line == 1 ? noDataText() : QString();
    if (line > static_cast<int>(sec->lines.size()))
        return {};
    const qsizetype start = sec->lines[static_cast<std::size_t>(line - 1)];
    const auto *const data = reinterpret_cast<const char16_t *>(m_text.constData());
    const char16_t *const end = findLineEnd(data + start, data + m_text.size());
    return m_text.sliced(start, end - (data + start));
}

QString SectionTables::itemBeginning(int s, int line, qsizetype limit) const
{
    const Section *sec = section(s);
    if (!sec || line < 1 || sec->itemCount == 0 || line > static_cast<int>(sec->lines.size()))
        return boundedText(itemText(s, line), limit);
    const qsizetype start = sec->lines[static_cast<std::size_t>(line - 1)];
    const auto *const data = reinterpret_cast<const char16_t *>(m_text.constData());
    // One character past the limit tells a longer item from one that fits.
    const qsizetype room = std::min(m_text.size() - start, limit + 1);
    // With a limit of 10, the search covers at most 11 units, however long the item is.
    const char16_t *const end = findLineEnd(data + start, data + start + room);
    return boundedText(QStringView(m_text).sliced(start, end - (data + start)), limit);
}

QString SectionTables::rowTitle(int s) const
{
    return rowTitleView(s).toString();
}

QString SectionTables::itemSuffix(int s) const
{
    return itemSuffixView(s).toString();
}

QStringView SectionTables::rowTitleView(int s) const
{
    const Section *sec = section(s);
    return sec ? view(sec->title) : QStringView();
}

QStringView SectionTables::itemSuffixView(int s) const
{
    const Section *sec = section(s);
    return sec ? view(sec->suffix) : QStringView();
}

std::int16_t SectionTables::sectionUsed(int s) const
{
    const Section *sec = section(s);
    // An unknown section gives 0 too, so isDealt() is false for it.
    return sec && sec->used ? -1 : 0;
}

qint64 SectionTables::firstLine(int s) const
{
    const Section *sec = section(s);
    return sec ? sec->firstLine : 0;
}

QString SectionTables::noDataText()
{
    return u"データがありません"_s;
}

QString SectionTables::terminatorLine()
{
    return u"*****"_s;
}

QString SectionTables::markerLine()
{
    return u"[ENABLED]"_s;
}

void SectionTables::clear()
{
    // Sections hold offsets into m_text, so both are emptied together; views handed out earlier
    // end here.
    m_text.clear();
    m_sections.clear();
    m_maxItems = 0;
}

} // namespace porukano
