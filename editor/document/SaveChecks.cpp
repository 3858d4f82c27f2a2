#include "SaveChecks.h"

#include "DataFileFormat.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

QString quoted(const QString &text)
{
    constexpr int shown = 30;
    return u"「%1」"_s.arg(shortQuote(text, shown));
}

// How a message names a line of section s.
QString lineLabel(const DocumentContent &content, int s, const DocumentSection &section, int line, EditFocus &where)
{
    where.section = s;
    const QString in = sectionLabel(content, s);
    const DocumentLine &l = section.lines()[line];
    switch (l.role) {
    case LineRole::Item:
        for (int k = 0; k < section.itemCount(); ++k) {
            if (section.itemLine(k) == line) {
                where.item = k;
                return u"%1の項目 %2%3"_s.arg(in, QString::number(k + 1), quoted(l.text));
            }
        }
        break;
    case LineRole::Comment:
        for (int c = 0; c < section.commentCount(); ++c)
            if (section.commentLine(c) == line)
                where.comment = c;
        return u"%1のコメント%2"_s.arg(in, quoted(l.text));
    case LineRole::Title:
        return u"セクション %1 のタイトル%2"_s.arg(QString::number(s + 1), quoted(l.text.sliced(1)));
    case LineRole::Suffix:
        return u"%1の接尾語%2"_s.arg(in, quoted(l.text.sliced(1)));
    case LineRole::Marker:
    case LineRole::Terminator:
        break;
    }
    return u"%1の行%2"_s.arg(in, quoted(l.text));
}

// Why a line cannot be written in an encoding, with the look-alike that
// can, when there is one.
} // namespace

void describeUnencodable(const DocumentContent &content, int s, int line, TextEncoding encoding, Unencodable &result)
{
    const DocumentSection &section = content.sections[s];
    const DocumentLine &l = section.lines()[line];
    const QString character = firstUnencodable(encoding, l.text);
    const QString where = lineLabel(content, s, section, line, result.where);
    result.problem = u"%1には、%2 で書けない文字「%3」があります。その文字を消すか、ほかの文字に換えてください。"_s.arg(
        where, describeEncoding(encoding), character);
    const QString lookAlike = encodableLookAlike(encoding, l.text);
    if (!lookAlike.isEmpty()) {
        const bool heading = l.role == LineRole::Title || l.role == LineRole::Suffix;
        result.safeForm = heading ? lookAlike.sliced(1) : lookAlike;
        result.problem += u"「%1」にすれば書けます。"_s.arg(result.safeForm);
    }
    if (encoding == TextEncoding::ShiftJis)
        result.problem += u"名前を付けて保存で UTF-8 を選べば、そのままでも書けます。"_s;
}

QString readBackDifference(const DocumentContent &content, QByteArrayView bytes)
{
    SectionTables tables;
    return tablesDifference(content, ReadSectionsFromBytes(bytes, tables), tables);
}

QString tablesDifference(const DocumentContent &content, const LoadResult &load, const SectionTables &tables)
{
    if (!load.ok)
        return u"ゲームがファイルを読み込めなくなります: %1"_s.arg(load.reason);
    if (tables.sectionCount() != content.sectionCount()) {
        return u"セクションの数が %1 個ではなく %2 個になります。"_s.arg(content.sectionCount())
            .arg(tables.sectionCount());
    }
    for (int s = 0; s < content.sectionCount(); ++s) {
        const DocumentSection &section = content.sections[s];
        const int t = s + 1;
        const QString in = sectionLabel(content, s);
        if (tables.rowTitle(t) != section.title())
            return u"%1のタイトルが%2になります。"_s.arg(in, quoted(tables.rowTitle(t)));
        if (tables.itemSuffix(t) != section.suffix())
            return u"%1の接尾語が%2になります。"_s.arg(in, quoted(tables.itemSuffix(t)));
        if (tables.isDealt(t) == section.isMarked())
            return u"%1の「使わない」の印が変わります。"_s.arg(in);
        if (tables.itemCount(t) != section.itemCount()) {
            return u"%1の項目が %2 個ではなく %3 個になります。"_s.arg(in, QString::number(section.itemCount()),
                                                                       QString::number(tables.itemCount(t)));
        }
        for (int k = 0; k < section.itemCount(); ++k) {
            if (tables.itemText(t, k + 1) != section.item(k)) {
                return u"%1の項目 %2%3が%4になります。"_s.arg(in, QString::number(k + 1), quoted(section.item(k)),
                                                              quoted(tables.itemText(t, k + 1)));
            }
        }
    }
    return {};
}

} // namespace porukano
