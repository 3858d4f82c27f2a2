#include "DocumentContent.h"

#include "DataLine.h"
#include "SectionTables.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

DocumentLine DocumentLine::fresh(QString text)
{
    DocumentLine line;
    line.role = roleOfLine(text);
    line.text = std::move(text);
    return line;
}

LineRole roleOfLine(QStringView text)
{
    switch (classifyDataLine(text)) {
    case DataLineKind::Comment:
        return LineRole::Comment;
    case DataLineKind::Marker:
        return LineRole::Marker;
    case DataLineKind::Suffix:
        return LineRole::Suffix;
    case DataLineKind::Title:
        return LineRole::Title;
    case DataLineKind::Item:
        break;
    }
    return isTerminatorLine(text) ? LineRole::Terminator : LineRole::Item;
}

DocumentSection::DocumentSection(QList<DocumentLine> lines) : m_lines(std::move(lines))
{
    reindex();
}

void DocumentSection::reindex()
{
    m_items.clear();
    m_comments.clear();
    m_lastTitle = -1;
    m_lastSuffix = -1;
    m_marked = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        switch (m_lines[i].role) {
        case LineRole::Comment:
            m_comments.append(i);
            break;
        case LineRole::Marker:
            m_marked = true;
            break;
        case LineRole::Suffix:
            m_lastSuffix = i;
            break;
        case LineRole::Title:
            m_lastTitle = i;
            break;
        case LineRole::Item:
            m_items.append(i);
            break;
        case LineRole::Terminator:
            break;
        }
    }
}

QString DocumentSection::title() const
{
    return m_lastTitle < 0 ? QString() : m_lines[m_lastTitle].text.sliced(1);
}

QString DocumentSection::suffix() const
{
    return m_lastSuffix < 0 ? QString() : m_lines[m_lastSuffix].text.sliced(1);
}

QStringList DocumentSection::items() const
{
    QStringList out;
    out.reserve(m_items.size());
    for (int i : m_items)
        out.append(m_lines[i].text);
    return out;
}

int DocumentSection::lineCounterPeak() const
{
    if (m_lines.isEmpty())
        return 0;
    return itemCount() + (m_lines.last().role == LineRole::Item ? 0 : 1);
}

void DocumentSection::replaceLines(QList<DocumentLine> lines)
{
    m_lines = std::move(lines);
    reindex();
}

void DocumentSection::setLineText(int line, QString text)
{
    DocumentLine &target = m_lines[line];
    if (target.text == text)
        return;
    target.role = roleOfLine(text);
    target.text = std::move(text);
    target.raw.clear();
    target.hasRaw = false;
    reindex();
}

void DocumentSection::insertLine(int at, DocumentLine line)
{
    m_lines.insert(at, std::move(line));
    reindex();
}

void DocumentSection::removeLine(int at)
{
    m_lines.removeAt(at);
    reindex();
}

qsizetype DocumentContent::textUnits() const
{
    qsizetype units = 0;
    for (const DocumentSection &section : sections)
        for (const DocumentLine &line : section.lines())
            units += line.text.size();
    return units;
}

QList<SplitLine> splitTextLines(const QString &text)
{
    QList<SplitLine> lines;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype start = pos;
        while (pos < size && text[pos] != u'\r' && text[pos] != u'\n')
            ++pos;
        SplitLine line;
        line.text = text.sliced(start, pos - start);
        if (pos < size) {
            if (text[pos] == u'\r' && pos + 1 < size && text[pos + 1] == u'\n') {
                line.end = LineEnd::CrLf;
                pos += 2;
            } else {
                line.end = text[pos] == u'\r' ? LineEnd::Cr : LineEnd::Lf;
                ++pos;
            }
        }
        lines.append(std::move(line));
    }
    return lines;
}

QList<LineBytes> splitRawLines(const QByteArray &bytes, qsizetype from, TextEncoding encoding, QList<LineEnd> *ends)
{
    const bool wide = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    const qsizetype unit = wide ? 2 : 1;
    const auto codeAt = [&](qsizetype at) -> char16_t {
        if (!wide)
            return static_cast<unsigned char>(bytes[at]);
        if (at + 1 >= bytes.size())
            return 0xFFFF; // half a code unit at the end: never a line end
        const auto lo = static_cast<unsigned char>(bytes[at]);
        const auto hi = static_cast<unsigned char>(bytes[at + 1]);
        return encoding == TextEncoding::Utf16LE ? char16_t(lo | hi << 8) : char16_t(hi | lo << 8);
    };

    QList<LineBytes> lines;
    const qsizetype size = bytes.size();
    qsizetype pos = from;
    while (pos < size) {
        const qsizetype start = pos;
        while (pos < size && codeAt(pos) != u'\r' && codeAt(pos) != u'\n')
            pos = std::min(pos + unit, size);
        lines.append(LineBytes(bytes, start, pos - start));
        LineEnd end = LineEnd::None;
        if (pos < size) {
            if (codeAt(pos) == u'\r' && pos + unit < size && codeAt(pos + unit) == u'\n') {
                end = LineEnd::CrLf;
                pos += 2 * unit;
            } else {
                end = codeAt(pos) == u'\r' ? LineEnd::Cr : LineEnd::Lf;
                pos += unit;
            }
        }
        if (ends)
            ends->append(end);
    }
    return lines;
}

DocumentContent contentFromLines(const QList<SplitLine> &lines, const QList<LineBytes> *raw,
                                 const QList<LineEnd> *rawEnds)
{
    DocumentContent content;
    bool keepRaw = raw && rawEnds && raw->size() == lines.size() && rawEnds->size() == lines.size();
    for (qsizetype i = 0; keepRaw && i < lines.size(); ++i)
        keepRaw = (*rawEnds)[i] == lines[i].end;
    QList<DocumentLine> current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        DocumentLine line;
        line.text = lines[i].text;
        line.role = roleOfLine(line.text);
        line.end = lines[i].end;
        if (keepRaw) {
            line.raw = (*raw)[i];
            line.hasRaw = true;
        }
        const bool ends = line.role == LineRole::Terminator;
        current.append(std::move(line));
        if (ends)
            content.sections.append(DocumentSection(std::exchange(current, {})));
    }
    if (!current.isEmpty())
        content.sections.append(DocumentSection(std::move(current)));
    content.endsWithLineEnd = lines.isEmpty() || lines.last().end != LineEnd::None;
    return content;
}

void normalizeSections(DocumentContent &content)
{
    const int n = content.sectionCount();
    for (int s = 0; s < n; ++s) {
        const DocumentSection &section = content.sections[s];
        if (section.isTerminated())
            continue;
        if (s + 1 < n || section.lines().isEmpty()) {
            DocumentSection &changed = content.sections[s];
            changed.insertLine(static_cast<int>(changed.lines().size()),
                               DocumentLine::fresh(SectionTables::terminatorLine()));
        }
    }
}

QString sectionLabel(const DocumentContent &content, int s)
{
    const QString title = s >= 0 && s < content.sectionCount() ? content.sections[s].title() : QString();
    if (title.isEmpty())
        return u"セクション %1"_s.arg(s + 1);
    return u"セクション %1「%2」"_s.arg(QString::number(s + 1), shortQuote(title, 40));
}

QString isolated(const QString &text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}

QString shortQuote(const QString &text, qsizetype shown)
{
    const QStringView head = textBeginning(text, shown);
    return isolated(head.size() < text.size() ? head.toString() + u"…"_s : text);
}

} // namespace porukano
