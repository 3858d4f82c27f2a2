#include "SectionReader.h"

#include "DataFileOpen.h"
#include "DataLine.h"
#include "LineSplit.h"
#include "LookAlike.h"

#include <limits>
#include <new>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr int kLineCounterLimit = SectionTables::MaxLineCounter;
static_assert(kLineCounterLimit == std::numeric_limits<std::int16_t>::max());

QString outOfMemoryReason()
{
    return u"メモリが足りません。"_s;
}

} // namespace

// Walks decoded text line by line. CR LF, a lone CR and a lone LF each end a
// line; a line end at the very end of the text does not begin another line.
class SectionReader
{
public:
    static LoadResult read(QString text, SectionTables &tables, LoadFacts *facts)
    {
        LoadResult result;
        result.fileRead = true;
        try {
            tables.clear();
            if (facts)
                *facts = LoadFacts();
            if (text.size() > SectionTables::MaxTextUnits) {
                result.reason = u"データファイルが大きすぎます。"_s;
                return result;
            }
            tables.m_text = std::move(text);
            // A decoder allocates for the longest text the bytes could give;
            // the tables keep the text for as long as they live.
            tables.m_text.squeeze();
            SectionReader reader(tables, facts);
            result.reason = reader.parse();
            result.ok = result.reason.isEmpty();
        } catch (const std::bad_alloc &) {
            result.ok = false;
            result.reason = outOfMemoryReason();
        }
        return result;
    }

private:
    SectionReader(SectionTables &tables, LoadFacts *facts)
        : m_tables(tables)
        , m_facts(facts)
        , m_begin(reinterpret_cast<const char16_t *>(tables.m_text.constData()))
        , m_end(m_begin + tables.m_text.size())
        , m_pos(m_begin)
        // Only a text that holds the replacement character anywhere needs
        // its sections searched for it.
        , m_mayBeUndecodable(facts && tables.m_text.contains(QChar::ReplacementCharacter))
    {
    }

    // The next line, without its line end; m_pos moves behind the line end.
    QStringView nextLine()
    {
        const char16_t *const start = m_pos;
        const char16_t *const lineEnd = findLineEnd(start, m_end);
        m_pos = lineEnd;
        if (m_pos < m_end)
            m_pos += (*m_pos == u'\r' && m_pos + 1 < m_end && m_pos[1] == u'\n') ? 2 : 1;
        ++m_lineNumber;
        return QStringView(start, lineEnd - start);
    }

    QString parse()
    {
        while (m_pos < m_end) {
            if (m_tables.sectionCount() == SectionTables::MaxSections) {
                return u"セクションが %1 を超えています。%2 行目から %3 番目のセクションが始まります。"_s
                    .arg(SectionTables::MaxSections)
                    .arg(m_lineNumber + 1)
                    .arg(SectionTables::MaxSections + 1);
            }
            QString problem = parseSection();
            if (!problem.isEmpty())
                return problem;
        }
        m_tables.m_maxItems = m_maxItems;
        return {};
    }

    // One section: its lines up to and including the terminator, or to the
    // end of the text.
    QString parseSection()
    {
        m_tables.m_sections.emplace_back();
        SectionTables::Section &sec = m_tables.m_sections.back();
        const int number = m_tables.sectionCount();
        sec.firstLine = m_lineNumber + 1;
        bool undecodable = false;

        // The section's line counter: the lines it stores, the items and the
        // terminator. Every line is read at the counter's next value, so that
        // value is what MaxItems sees and what the limit is checked against;
        // only a stored line keeps it.
        int stored = 0;
        bool terminated = false;
        do {
            if (stored == kLineCounterLimit) {
                return u"%1 番目のセクション（%2 行目から）の行数が上限の %3 を超えています（%4 行目）。"_s.arg(number)
                    .arg(sec.firstLine)
                    .arg(kLineCounterLimit)
                    .arg(m_lineNumber + 1);
            }
            const int reading = stored + 1;
            m_maxItems = std::max(m_maxItems, reading);

            const qsizetype start = m_pos - m_begin;
            const QStringView line = nextLine();
            switch (classifyDataLine(line)) {
            case DataLineKind::Comment:
                break;
            case DataLineKind::Marker:
                sec.used = false;
                break;
            case DataLineKind::Suffix:
                sec.suffix = spanOf(line.sliced(1));
                break;
            case DataLineKind::Title:
                sec.title = spanOf(line.sliced(1));
                break;
            case DataLineKind::Item:
                stored = reading;
                sec.lines.push_back(static_cast<std::uint32_t>(start));
                terminated = isTerminatorLine(line);
                if (m_facts && !terminated)
                    noteItem(number, stored, line, undecodable);
                break;
            }
        } while (!terminated && m_pos < m_end);

        sec.itemCount = terminated ? stored - 1 : stored;
        if (m_mayBeUndecodable) {
            undecodable = undecodable || m_tables.view(sec.title).contains(QChar::ReplacementCharacter)
                          || m_tables.view(sec.suffix).contains(QChar::ReplacementCharacter);
            if (undecodable)
                m_facts->undecodableSections.push_back(number);
        }
        return {};
    }

    SectionTables::Span spanOf(QStringView line) const
    {
        return {static_cast<std::uint32_t>(reinterpret_cast<const char16_t *>(line.data()) - m_begin),
                static_cast<std::uint32_t>(line.size())};
    }

    void noteItem(int section, int item, QStringView line, bool &undecodable)
    {
        if (mayLookLikeAnotherKind(line))
            m_facts->lookAlikeCandidates.push_back({section, item});
        if (m_mayBeUndecodable && !undecodable)
            undecodable = line.contains(QChar::ReplacementCharacter);
    }

    SectionTables &m_tables;
    LoadFacts *const m_facts;
    const char16_t *const m_begin;
    const char16_t *const m_end;
    const char16_t *m_pos;
    const bool m_mayBeUndecodable;
    // Comment lines do not count towards a section's limit, so a file may
    // hold more lines than an int can number.
    qint64 m_lineNumber = 0;
    int m_maxItems = 0;
};

LoadResult ReadSectionsFromText(QString text, SectionTables &tables, LoadFacts *facts)
{
    return SectionReader::read(std::move(text), tables, facts);
}

namespace {

LoadResult outOfMemory(SectionTables &tables)
{
    tables.clear();
    LoadResult failed;
    failed.fileRead = true;
    failed.reason = outOfMemoryReason();
    return failed;
}

} // namespace

LoadResult ReadSectionsFromDecoded(DecodedText decoded, SectionTables &tables, LoadFacts *facts)
{
    LoadResult result;
    if (decoded.ok) {
        result = SectionReader::read(std::move(decoded.text), tables, facts);
    } else {
        tables.clear();
        result.fileRead = true;
        result.reason = decoded.reason;
    }
    result.encoding = decoded.encoding;
    return result;
}

LoadResult ReadSectionsFromBytes(QByteArrayView bytes, SectionTables &tables, LoadFacts *facts)
{
    DecodedText decoded;
    try {
        decoded = decodeDataFile(bytes);
    } catch (const std::bad_alloc &) {
        return outOfMemory(tables);
    }
    return ReadSectionsFromDecoded(std::move(decoded), tables, facts);
}

LoadResult ReadSections(const QString &path, SectionTables &tables, LoadFacts *facts)
{
    DecodedText decoded;
    try {
        OpenedDataFile opened = openDataFile(path);
        if (!opened.ok) {
            tables.clear();
            LoadResult failed;
            failed.reason = opened.reason;
            return failed;
        }
        if (opened.size > 0) {
            // Decoded straight from the file a piece at a time, so that its
            // bytes are never held whole beside its text.
            FileByteSource source(*opened.file, opened.size, path);
            decoded = decodeDataFile(source);
        } else {
            // A file that tells no size (as some system files do) is read
            // to its end first, within the same limit.
            const DataFileBytes read = readOpenedDataFile(opened, path);
            decoded = read.ok ? decodeDataFile(read.bytes) : DecodedText{TextEncoding::Utf8, {}, false, read.reason};
        }
    } catch (const std::bad_alloc &) {
        return outOfMemory(tables);
    }
    if (!decoded.ok) {
        // The file could not be read to its end: nothing of it counts.
        tables.clear();
        LoadResult failed;
        failed.reason = decoded.reason;
        return failed;
    }
    return ReadSectionsFromDecoded(std::move(decoded), tables, facts);
}

} // namespace porukano
