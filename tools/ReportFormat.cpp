/*
 * Turns a finished DataFileReport into JSON or into a Japanese summary, reading it without
 * changing it. Both forms stop early at the stage where the file failed: not read, not loaded, or
 * loaded but not dealt. Text that can hold a file's characters passes through wellFormed on its
 * way to JSON and through terminalSafe on its way to the summary. reportJsonText serialises the
 * object from reportJson and escapes the remaining terminal characters in the finished text.
 */
#include "ReportFormat.h"

#include "PlainText.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// An encoding without a case here gives an empty string, which would leave the line in reportText
// blank after its colon.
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
    return {};
}

// Characters below 0x20 are left out on purpose: QJsonDocument already escapes them inside
// strings, and the line feeds of the indented layout must stay as they are.
bool takenAsCommand(char16_t u)
{
    return (u >= 0x7F && u < 0xA0) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

QJsonObject reportJson(const DataFileReport &report)
{
    const SectionTables &t = report.tables();
    QJsonObject json;
    json[u"file"_s] = wellFormed(report.path());
    json[u"encoding"_s] =
        report.fileRead() ? QJsonValue(encodingName(report.load().encoding)) : QJsonValue(QJsonValue::Null);
    json[u"loaded"_s] = report.load().ok;
    // Comes before the early return, so a file that failed to load still says why. A loaded file
    // can have an error too.
    if (!report.error().isEmpty())
        json[u"error"_s] = wellFormed(report.error());
    if (!report.load().ok)
        return json;

    json[u"sectionCount"_s] = t.sectionCount();
    json[u"maxItems"_s] = t.maxItems();
    QJsonArray sections;
    // Sections and items are numbered from 1, so both loops include the count itself.
    for (int s = 1; s <= t.sectionCount(); ++s) {
        QJsonArray items;
        for (int k = 1; k <= t.itemCount(s); ++k)
            items.append(wellFormed(t.itemText(s, k)));
        // "used" being true does not mean that the section got a row: it can still be absent from
        // "deal". False marks a section that is kept out of the deal, which reportText puts down
        // to [ENABLED].
        sections.append(QJsonObject{
            {u"number"_s, s},
            {u"title"_s, wellFormed(t.rowTitle(s))},
            {u"suffix"_s, wellFormed(t.itemSuffix(s))},
            {u"used"_s, t.isDealt(s)},
            {u"items"_s, items},
        });
    }
    json[u"sections"_s] = sections;
    // A missing deal is written as null rather than as an empty array, so the key is there for
    // each loaded file.
    if (report.deal().isEmpty()) {
        json[u"deal"_s] = QJsonValue(QJsonValue::Null);
    } else {
        QJsonArray deal;
        for (int s : report.deal())
            deal.append(s);
        json[u"deal"_s] = deal;
    }
    return json;
}

QString reportText(const DataFileReport &report)
{
    const SectionTables &t = report.tables();
    QString out;
    out += u"ファイル: %1\n"_s.arg(terminalSafe(report.path()));
    if (!report.fileRead()) {
        out += u"\n× %1\n× このファイルではゲームを遊べません。\n"_s.arg(terminalSafe(report.error()));
        return out;
    }
    // Shown before the load result is checked, since a file that was read but failed to load still
    // has an encoding to report.
    out += u"文字コード: %1\n"_s.arg(displayEncoding(report.load().encoding));
    if (!report.load().ok) {
        out += u"\n× 読み込めません: %1\n× このファイルではゲームを遊べません。\n"_s.arg(terminalSafe(report.error()));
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
        const qsizetype row = report.deal().indexOf(s);
        // A row found in the deal decides first; indexOf counts from 0, so index 2 reads as 3 段目.
        // Only a section without a row needs a reason.
        if (row >= 0)
            use = u"%1 段目に配られる"_s.arg(row + 1);
        else if (!t.isDealt(s))
            use = u"[ENABLED] があるので配られない"_s;
        else
            use = u"配られない"_s;
        // The four texts go in through one arg call, which fills the places in a single pass.
        // Chained calls would take a "%3" inside a title for a place still to be filled.
        out += u"  %1. %2%3 — %4、%5\n"_s.arg(s).arg(title, suffix, items, use);
    }

    if (!report.deal().isEmpty()) {
        out += u"\n配られるセクション（上の段から）:\n"_s;
        for (int r = 0; r < report.deal().size(); ++r) {
            const int s = report.deal()[r];
            // The title goes in last, so a "%" sequence in it cannot catch a later argument.
            out += u"  %1 段目: セクション %2%3\n"_s.arg(r + 1).arg(s).arg(
                t.rowTitle(s).isEmpty() ? QString() : u"「%1」"_s.arg(terminalSafe(t.rowTitle(s))));
        }
    }

    if (!report.warnings().isEmpty()) {
        out += u"\n警告:\n"_s;
        for (const ReportWarning &w : report.warnings())
            out += u"  ・%1\n"_s.arg(terminalSafe(w.message()));
    }

    out += u"\n"_s;
    if (report.playable())
        out += u"○ このファイルでゲームを遊べます。\n"_s;
    else
        out += u"× %1\n× このファイルではゲームを遊べません。\n"_s.arg(terminalSafe(report.error()));
    return out;
}

QByteArray reportJsonText(const DataFileReport &report)
{
    // These characters can only stand inside a JSON string, where an escape
    // means the same character.
    const QString json = QString::fromUtf8(QJsonDocument(reportJson(report)).toJson(QJsonDocument::Indented));
    QString out;
    out.reserve(json.size());
    for (const QChar c : json) {
        if (takenAsCommand(c.unicode()))
            out += u"\\u%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out.toUtf8();
}

} // namespace porukano
