#include "SectionReader.h"

#include "DataLine.h"

#include <QFile>
#include <QFileInfo>

#include <limits>
#include <new>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr int kLineCounterLimit = SectionTables::MaxLineCounter;
static_assert(kLineCounterLimit == std::numeric_limits<std::int16_t>::max());

} // namespace

// Walks decoded text line by line. CR LF, a lone CR and a lone LF each end a
// line; a line end at the very end of the text does not begin another line.
class SectionReader
{
public:
    static LoadResult read(QString text, SectionTables &tables)
    {
        LoadResult result;
        try {
            tables.clear();
            tables.m_text = std::move(text);
            // A decoder allocates for the longest text the bytes could give;
            // the tables keep the text for as long as they live.
            tables.m_text.squeeze();
            result.reason = parse(tables);
            result.ok = result.reason.isEmpty();
        } catch (const std::bad_alloc &) {
            result.ok = false;
            result.reason = u"メモリが足りません。"_s;
        }
        return result;
    }

private:
    static QString parse(SectionTables &tables)
    {
        const QString &text = tables.m_text;
        const QChar *const data = text.constData();
        const qsizetype size = text.size();
        qsizetype pos = 0;
        // Comment lines do not count towards a section's limit, so a file may
        // hold more lines than an int can number.
        qint64 lineNumber = 0;
        int maxItems = 0;

        while (pos < size) {
            if (tables.sectionCount() == SectionTables::MaxSections) {
                return u"セクションが %1 を超えています。%2 行目から %3 番目のセクションが始まります。"_s
                    .arg(SectionTables::MaxSections)
                    .arg(lineNumber + 1)
                    .arg(SectionTables::MaxSections + 1);
            }
            tables.m_sections.emplace_back();
            SectionTables::Section &sec = tables.m_sections.back();
            const int number = tables.sectionCount();
            sec.firstLine = lineNumber + 1;

            int c = 0;
            bool terminated = false;
            do {
                if (c == kLineCounterLimit) {
                    return u"%1 番目のセクション（%2 行目から）の行数が上限の %3 を超えています（%4 行目）。"_s
                        .arg(number)
                        .arg(sec.firstLine)
                        .arg(kLineCounterLimit)
                        .arg(lineNumber + 1);
                }
                ++c;
                if (maxItems < c)
                    maxItems = c;

                const qsizetype start = pos;
                while (pos < size && data[pos] != u'\r' && data[pos] != u'\n')
                    ++pos;
                const QStringView line(data + start, pos - start);
                if (pos < size) {
                    if (data[pos] == u'\r' && pos + 1 < size && data[pos + 1] == u'\n')
                        pos += 2;
                    else
                        ++pos;
                }
                ++lineNumber;

                switch (classifyDataLine(line)) {
                case DataLineKind::Comment:
                    --c;
                    break;
                case DataLineKind::Marker:
                    sec.used = false;
                    --c;
                    break;
                case DataLineKind::Suffix:
                    sec.suffix = line.sliced(1).toString();
                    --c;
                    break;
                case DataLineKind::Title:
                    sec.title = line.sliced(1).toString();
                    --c;
                    break;
                case DataLineKind::Item:
                    sec.lines.push_back(start);
                    break;
                }
                terminated = isTerminatorLine(line);
            } while (!terminated && pos < size);

            sec.itemCount = terminated ? c - 1 : c;
        }
        tables.m_maxItems = maxItems;
        return {};
    }
};

LoadResult ReadSectionsFromText(QString text, SectionTables &tables)
{
    return SectionReader::read(std::move(text), tables);
}

namespace {

// Splits text that was decoded from a file's bytes.
LoadResult readDecoded(DecodedText decoded, SectionTables &tables)
{
    LoadResult result;
    try {
        if (!decoded.ok) {
            tables.clear();
            result.encoding = decoded.encoding;
            result.reason = decoded.reason;
            return result;
        }
        result = SectionReader::read(std::move(decoded.text), tables);
        result.encoding = decoded.encoding;
    } catch (const std::bad_alloc &) {
        result.ok = false;
        result.reason = u"メモリが足りません。"_s;
    }
    return result;
}

LoadResult outOfMemory(SectionTables &tables)
{
    tables.clear();
    LoadResult failed;
    failed.reason = u"メモリが足りません。"_s;
    return failed;
}

} // namespace

LoadResult ReadSectionsFromBytes(QByteArrayView bytes, SectionTables &tables)
{
    try {
        return readDecoded(decodeDataFile(bytes), tables);
    } catch (const std::bad_alloc &) {
        return outOfMemory(tables);
    }
}

DataFileBytes readDataFileBytes(const QString &path)
{
    DataFileBytes result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt's own error text is English and says little; the common causes
        // are named here instead, the system's text kept for the rest.
        const QFileInfo info(path);
        if (!info.exists())
            result.reason = u"データファイルが見つかりません: %1"_s.arg(path);
        else if (info.isDir())
            result.reason = u"データファイルではなくフォルダーです: %1"_s.arg(path);
        else if (!info.isReadable())
            result.reason = u"データファイルを読む権限がありません: %1"_s.arg(path);
        else
            result.reason = u"データファイルを開けません（%1）: %2"_s.arg(file.errorString(), path);
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.bytes.clear();
        result.reason = u"データファイルを読み込めません（%1）: %2"_s.arg(file.errorString(), path);
        return result;
    }
    result.ok = true;
    return result;
}

LoadResult ReadSections(const QString &path, SectionTables &tables)
{
    QByteArray bytes;
    try {
        DataFileBytes read = readDataFileBytes(path);
        if (!read.ok) {
            tables.clear();
            LoadResult failed;
            failed.reason = read.reason;
            return failed;
        }
        bytes = std::move(read.bytes);
    } catch (const std::bad_alloc &) {
        return outOfMemory(tables);
    }
    // The raw bytes go before the text is split, so that the file's bytes,
    // its text and the line tables are never all held at once.
    DecodedText decoded;
    try {
        decoded = decodeDataFile(bytes);
    } catch (const std::bad_alloc &) {
        return outOfMemory(tables);
    }
    bytes = QByteArray();
    return readDecoded(std::move(decoded), tables);
}

} // namespace porukano
