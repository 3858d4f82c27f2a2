#include "CheckWording.h"

#include "DocumentContent.h"
#include "ItemRules.h"
#include "PlainText.h"
#include "ReelGame.h"
#include "ReportWarning.h"
#include "SectionTables.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// How much of an item or a title the panel's texts quote: a label lays out
// all of its text, and an item may be megabytes long.
constexpr qsizetype QuotedCharacters = 60;

// The line kind an item looks like, named as the editor names the place
// where such a line is written.
QString lookAlikeName(const QString &text)
{
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        const QString plain = QString(c).normalized(QString::NormalizationForm_KC);
        if (plain == u";"_s)
            return u"コメントの行（「;」で始まる行）"_s;
        if (plain == u"@"_s)
            return u"接尾語の行（「@」で始まる行）"_s;
        if (plain == u"="_s)
            return u"タイトルの行（「=」で始まる行）"_s;
        break;
    }
    return u"ほかの種類の行"_s;
}

// Whether text is what the editor offers in place of a line the rules
// refuse as an item: the full-width form of that line.
bool isOfferedForm(const QString &text)
{
    const QString plain = text.normalized(QString::NormalizationForm_KC);
    if (plain == text)
        return false;
    const TextCheck check = checkItemText(plain);
    return !check.ok && check.safeForm == text;
}

// The first item of section s (0-based) that holds a character that could
// not be read, or -1.
int undecodableItem(const DocumentContent &content, int s)
{
    if (s < 0 || s >= content.sectionCount())
        return -1;
    const DocumentSection &section = content.sections[s];
    for (int k = 0; k < section.itemCount(); ++k)
        if (section.item(k).contains(QChar::ReplacementCharacter))
            return k;
    return -1;
}

} // namespace

QString quotedText(const QString &text)
{
    const QStringView head = textBeginning(text, QuotedCharacters);
    return isolated(visibleText(head) + (head.size() < text.size() ? u"…"_s : QString()));
}

std::optional<PanelWarning> panelWarning(const ReportWarning &warning, const DocumentContent &content)
{
    using Kind = ReportWarning::Kind;
    const int s = warning.section - 1;
    const int k = warning.item - 1;
    // Text from the file goes in with the many-argument arg() only.
    const QString where = sectionLabel(content, s);
    const QString item = quotedText(warning.text);
    const auto about = [&](const QString &text) { return PanelWarning{text, s, k}; };
    switch (warning.kind) {
    case Kind::WideTerminator:
    case Kind::WideMarker:
    case Kind::WideKind:
        if (isOfferedForm(warning.text))
            return std::nullopt;
        [[fallthrough]];
    case Kind::BlankedTerminator:
    case Kind::BlankedMarker:
    case Kind::BlankBeforeKind:
        break;
    case Kind::NoTitle:
        return PanelWarning{u"%1にはタイトルがありません。その段の名前は空になります。"_s.arg(where), s};
    case Kind::NeverDealt:
        return PanelWarning{u"%1から後の、「使わない」にしていないセクション %2 個は配られません。"
                            u"ゲームが使うのは最初の %3 個だけです。"_s.arg(where, QString::number(warning.count),
                                                                            QString::number(ReelGame::ReelCount)),
                            s};
    case Kind::Undecodable: {
        const int bad = undecodableItem(content, s);
        if (bad < 0)
            return PanelWarning{
                u"%1に読み取れない文字（�）があります。ファイルの文字コードを確かめてください。"_s.arg(where), s};
        return PanelWarning{
            u"%1の項目「%2」に読み取れない文字（�）があります。ファイルの文字コードを確かめてください。"_s.arg(
                where, quotedText(content.sections[s].item(bad))),
            s, bad};
    }
    default: {
        ReportWarning shown = warning;
        shown.title = quotedText(warning.title);
        shown.text = item;
        return PanelWarning{shown.message(), warning.section > 0 ? s : -1, warning.item > 0 ? k : -1};
    }
    }
    // An item that reads as an item but looks like another kind of line.
    switch (warning.kind) {
    case Kind::BlankedTerminator:
    case Kind::WideTerminator:
        return about(
            u"%1の項目「%2」は区切りの行（*****）に似ていますが、区切りにはならず、項目として配られます。"_s.arg(where,
                                                                                                                 item));
    case Kind::BlankedMarker:
    case Kind::WideMarker:
        return about(u"%1の項目「%2」は [ENABLED] の行に似ていますが、項目として配られます。"
                     u"セクションを配らないようにするには「使わない」を選びます。"_s.arg(where, item));
    default:
        return about(u"%1の項目「%2」は%3に似ていますが、項目として配られます。"_s.arg(where, item,
                                                                                       lookAlikeName(warning.text)));
    }
}

QString dealProblemText(const SectionTables &tables, const QString &error)
{
    if (tables.sectionCount() == 0)
        return u"セクションがひとつもありません。"_s;
    int dealt = 0;
    for (int s = 1; s <= tables.sectionCount(); ++s)
        if (tables.isDealt(s))
            ++dealt;
    if (dealt >= ReelGame::ReelCount)
        return error;
    return u"「使わない」にしていないセクションが %1 個しかありません。ゲームには %2 個必要です。"_s.arg(
        QString::number(dealt), QString::number(ReelGame::ReelCount));
}

} // namespace porukano
