/*
 * Reads a data file, works out which sections would be dealt and describes the result as JSON or
 * as text for a terminal. inspect() fills one report in stages: bytes, decoded text, section
 * tables, deal, warnings. A stage that fails leaves its reason in m_error, and m_fileRead and
 * m_load.ok tell toJson() and toText() how much of the report they may use.
 */
#include "DataFileReport.h"

#include "PlainText.h"
#include "ReelGame.h"
#include "SectionReader.h"

#include <QFile>
#include <QJsonArray>

#include <new>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QString kTerminator = SectionTables::terminatorLine();
// misleadingItem() compares this with upper-cased text, so it can match only while it is itself in
// upper case.
const QString kMarker = SectionTables::markerLine();

QString displayEncoding(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return u"UTF-8"_s;
    case TextEncoding::Utf16LE:
        return u"UTF-16（リトルエンディアン）"_s;
    case TextEncoding::Utf16BE:
        return u"UTF-16（ビッグエンディアン）"_s;
    case TextEncoding::ShiftJis:
        return u"Shift_JIS（Windows の CP932）"_s;
    }
    // Reached only by a value outside the enumerators. Without a default label the compiler can
    // warn when a new encoding is not handled.
    return {};
}

// An item line that looks as if it was meant to be another kind of line.
std::optional<ReportWarning::Kind> misleadingItem(const QString &item)
{
    using Kind = ReportWarning::Kind;
    const QString trimmed = item.trimmed();
    // Form KC folds full-width characters to their plain forms, so a wide "；" becomes ";".
    // Comparing plain and trimmed then tells wide letters from mere blanks around the line.
    const QString plain = item.normalized(QString::NormalizationForm_KC).trimmed();
    if (plain == kTerminator)
        return trimmed == kTerminator ? Kind::BlankedTerminator : Kind::WideTerminator;
    // The size is compared before upper-casing because toUpper() can lengthen text: "ß" becomes
    // "SS".
    if (plain.size() == kMarker.size() && plain.toUpper() == kMarker)
        return trimmed.toUpper() == kMarker ? Kind::BlankedMarker : Kind::WideMarker;
    // front() below needs a character to return.
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString first = QString(trimmed.front()).normalized(QString::NormalizationForm_KC);
    if (first != u";"_s && first != u"@"_s && first != u"="_s)
        return std::nullopt;
    if (!item.front().isSpace())
        return Kind::WideKind; // the line itself would have been that kind otherwise
    // " ;note" ends here, and so does a blank followed by a wide "；": the leading blank decides,
    // not the width.
    return Kind::BlankBeforeKind;
}

} // namespace

DataFileReport DataFileReport::inspect(const QString &path)
{
    DataFileReport report;
    report.m_path = path;

    // The same reading as the game's, but done here so that a file that
    // cannot be read at all is told apart from one that reads and fails.
    QByteArray bytes;
    try {
        DataFileBytes read = readDataFileBytes(path);
        if (!read.ok) {
            report.m_error = read.reason;
            return report;
        }
        bytes = std::move(read.bytes);
    } catch (const std::bad_alloc &) {
        report.m_error = u"メモリが足りません。"_s;
        return report;
    }
    report.m_fileRead = true;

    // As in the game, the raw bytes go once they are decoded.
    try {
        DecodedText decoded = decodeDataFile(bytes);
        bytes = QByteArray();
        if (decoded.ok) {
            report.m_load = ReadSectionsFromText(std::move(decoded.text), report.m_tables);
        } else {
            report.m_load.ok = false;
            report.m_load.reason = decoded.reason;
        }
        // Set after m_load has been assigned as a whole, which would overwrite an earlier value. A
        // failed decoding keeps its encoding too, so the report can still show it.
        report.m_load.encoding = decoded.encoding;
    } catch (const std::bad_alloc &) {
        // The tables may be half filled at this point; with ok false, neither toJson() nor
        // toText() looks at them.
        report.m_load.ok = false;
        report.m_load.reason = u"メモリが足りません。"_s;
    }
    if (!report.m_load.ok) {
        report.m_error = report.m_load.reason;
        return report;
    }

    // Sections are numbered from 1, so 0 can mean that no further section was found. One cursor
    // serves the whole loop.
    int cursor = 0;
    QList<int> deal;
    for (int r = 0; r < ReelGame::ReelCount; ++r) {
        const int s = nextDealtSection(report.m_tables, cursor);
        if (s == 0)
            break;
        deal << s;
    }
    // All or nothing: if the sections run out one reel short, m_deal stays empty and m_error says
    // why, while m_load.ok remains true. Later code can therefore take a non-empty m_deal as a
    // complete one.
    if (deal.size() == ReelGame::ReelCount)
        report.m_deal = deal;
    else
        report.m_error = dealProblem(report.m_tables);

    report.collectWarnings();
    return report;
}

// Needs m_deal to be settled. It also runs when the deal failed, and then the checks on dealt
// sections find nothing to do.
void DataFileReport::collectWarnings()
{
    using Kind = ReportWarning::Kind;
    const SectionTables &t = m_tables;
    const int n = t.sectionCount();

    if (n == SectionTables::MaxSections)
        m_warnings << ReportWarning(Kind::SectionLimit);

    for (int r = 0; r < m_deal.size(); ++r) {
        const int s = m_deal[r];
        if (t.rowTitle(s).isEmpty())
            m_warnings << ReportWarning(Kind::NoTitle, s);
        if (t.itemCount(s) == 0)
            m_warnings << ReportWarning(Kind::NoItems, s, 0, 0, t.rowTitle(s));
    }

    // Also keeps last() away from an empty list. With sections 1, 2, 4 and 5 dealt out of 8, and 7
    // not open to dealing, the warning names section 6 and a count of 2.
    if (m_deal.size() == ReelGame::ReelCount) {
        int firstUnused = 0;
        int unused = 0;
        for (int s = m_deal.last() + 1; s <= n; ++s) {
            if (!t.isDealt(s))
                continue;
            if (unused++ == 0)
                firstUnused = s;
        }
        if (unused > 0)
            m_warnings << ReportWarning(Kind::NeverDealt, firstUnused, 0, unused, t.rowTitle(firstUnused));
    }

    // The longest a section may be: its line counter stops at 32767.
    constexpr int lineLimit = 32767;
    int itemWarnings = 0;
    for (int s = 1; s <= n; ++s) {
        const QString title = t.rowTitle(s);
        // One warning covers the whole section, however many of its texts hold U+FFFD. The
        // character also counts when the file itself contains it.
        bool undecodable =
            title.contains(QChar::ReplacementCharacter) || t.itemSuffix(s).contains(QChar::ReplacementCharacter);
        for (int k = 1; k <= t.itemCount(s); ++k) {
            const QString item = t.itemText(s, k);
            undecodable = undecodable || item.contains(QChar::ReplacementCharacter);
            if (const auto kind = misleadingItem(item)) {
                // The count goes on past the limit so that the summary after the loop knows the
                // rest: were the limit 10, 13 such items would give 10 warnings and a summary of
                // 3.
                if (itemWarnings++ < MaxItemWarnings)
                    m_warnings << ReportWarning(*kind, s, k, 0, title, item);
            }
        }
        if (undecodable)
            m_warnings << ReportWarning(Kind::Undecodable, s, 0, 0, title);
        // 32766 items are the first count to warn; 32765 pass.
        if (t.itemCount(s) + 1 >= lineLimit)
            m_warnings << ReportWarning(Kind::LineLimit, s, 0, t.itemCount(s), title);
    }
    if (itemWarnings > MaxItemWarnings)
        m_warnings << ReportWarning(Kind::MoreItemWarnings, 0, 0, itemWarnings - MaxItemWarnings);
}

QJsonObject DataFileReport::toJson() const
{
    QJsonObject json;
    json[u"file"_s] = m_path;
    json[u"encoding"_s] = m_fileRead ? QJsonValue(encodingName(m_load.encoding)) : QJsonValue(QJsonValue::Null);
    json[u"loaded"_s] = m_load.ok;
    if (!m_error.isEmpty())
        json[u"error"_s] = m_error;
    // The remaining keys are left out for a file that did not load, not set to null. A file that
    // loads but cannot be dealt has loaded true, an error and a null deal.
    if (!m_load.ok)
        return json;

    const SectionTables &t = m_tables;
    json[u"sectionCount"_s] = t.sectionCount();
    json[u"maxItems"_s] = t.maxItems();
    QJsonArray sections;
    for (int s = 1; s <= t.sectionCount(); ++s) {
        QJsonArray items;
        for (int k = 1; k <= t.itemCount(s); ++k)
            items.append(t.itemText(s, k));
        // "used" says only that the section is open to dealing; it can be true for one that "deal"
        // does not list.
        sections.append(QJsonObject{
            {u"number"_s, s},
            {u"title"_s, t.rowTitle(s)},
            {u"suffix"_s, t.itemSuffix(s)},
            {u"used"_s, t.isDealt(s)},
            {u"items"_s, items},
        });
    }
    json[u"sections"_s] = sections;
    if (m_deal.isEmpty()) {
        json[u"deal"_s] = QJsonValue(QJsonValue::Null);
    } else {
        QJsonArray deal;
        for (int s : m_deal)
            deal.append(s);
        json[u"deal"_s] = deal;
    }
    return json;
}

QString DataFileReport::toText() const
{
    const SectionTables &t = m_tables;
    QString out;
    // Path, titles and suffixes pass through terminalSafe() here, while toJson() stores them
    // unchanged.
    out += u"ファイル: %1\n"_s.arg(terminalSafe(m_path));
    if (!m_fileRead) {
        out += u"\n× %1\n× このファイルではゲームを遊べません。\n"_s.arg(terminalSafe(m_error));
        return out;
    }
    out += u"文字コード: %1\n"_s.arg(displayEncoding(m_load.encoding));
    if (!m_load.ok) {
        out += u"\n× 読み込めません: %1\n× このファイルではゲームを遊べません。\n"_s.arg(terminalSafe(m_error));
        return out;
    }

    out += u"セクション: %1 個（MaxItems %2）\n"_s.arg(t.sectionCount()).arg(t.maxItems());
    for (int s = 1; s <= t.sectionCount(); ++s) {
        const QString title =
            t.rowTitle(s).isEmpty() ? u"（タイトルなし）"_s : u"「%1」"_s.arg(terminalSafe(t.rowTitle(s)));
        const QString suffix =
            t.itemSuffix(s).isEmpty() ? QString() : u" 接尾語「%1」"_s.arg(terminalSafe(t.itemSuffix(s)));
        const QString items = t.itemCount(s) == 0 ? u"項目なし"_s : u"項目 %1 個"_s.arg(t.itemCount(s));
        QString use;
        // indexOf() counts from 0 and gives -1 for a section not dealt, hence the test and the + 1
        // for the row shown.
        const qsizetype row = m_deal.indexOf(s);
        if (row >= 0)
            use = u"%1 段目に配られる"_s.arg(row + 1);
        else if (!t.isDealt(s))
            use = u"[ENABLED] があるので配られない"_s;
        else
            use = u"配られない"_s;
        // The four strings go into a single arg() call, which replaces them in one pass. Chained
        // calls would treat a "%4" inside a title as a placeholder.
        out += u"  %1. %2%3 — %4、%5\n"_s.arg(s).arg(title, suffix, items, use);
    }

    if (!m_deal.isEmpty()) {
        out += u"\n配られるセクション（上の段から）:\n"_s;
        for (int r = 0; r < m_deal.size(); ++r) {
            const int s = m_deal[r];
            // The title goes in last, so no later arg() can replace a "%1" it contains.
            out += u"  %1 段目: セクション %2%3\n"_s.arg(r + 1).arg(s).arg(
                t.rowTitle(s).isEmpty() ? QString() : u"「%1」"_s.arg(terminalSafe(t.rowTitle(s))));
        }
    }

    if (!m_warnings.isEmpty()) {
        out += u"\n警告:\n"_s;
        for (const ReportWarning &w : m_warnings)
            out += u"  ・%1\n"_s.arg(w.message());
    }

    out += u"\n"_s;
    // Read and load failures have returned above, so an m_error printed here comes from
    // dealProblem().
    if (playable())
        out += u"○ このファイルでゲームを遊べます。\n"_s;
    else
        out += u"× %1\n× このファイルではゲームを遊べません。\n"_s.arg(terminalSafe(m_error));
    return out;
}

} // namespace porukano
