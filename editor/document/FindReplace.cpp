#include "FindReplace.h"

#include "EditSupport.h"
#include "ItemEdits.h"
#include "ItemRules.h"
#include "SectionEdits.h"
#include "TextSearch.h"

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

bool inQuery(const FindQuery &query, int s)
{
    return query.section < 0 || query.section == s;
}

// Every field of a section that the query looks in, in file order of the
// player's eye: title, suffix, then the items.
template <typename Visit>
bool visitFields(const DocumentSection &section, const FindQuery &query, Visit visit)
{
    if (query.headings) {
        if (section.hasTitleLine() && !visit(FindField::Title, -1, section.title()))
            return false;
        if (section.hasSuffixLine() && !visit(FindField::Suffix, -1, section.suffix()))
            return false;
    }
    if (query.items) {
        for (int k = 0; k < section.itemCount(); ++k)
            if (!visit(FindField::Item, k, section.item(k)))
                return false;
    }
    return true;
}

// The rules a field's new text must keep: those of the new-item box for an
// item, those of the heading boxes for a title or suffix, and the file's
// encoding for both.
TextCheck checkField(FindField field, const QString &text, TextEncoding encoding)
{
    const TextCheck rules = field == FindField::Item ? checkItemText(text) : checkHeadingText(text);
    if (!rules.ok)
        return rules;
    return checkEncodable(text, encoding);
}

QString replaced(const QString &text, const QList<TextSpan> &spans, const QString &with)
{
    QString out;
    qsizetype from = 0;
    for (const auto &[start, length] : spans) {
        out += QStringView(text).sliced(from, start - from);
        out += with;
        from = start + length;
    }
    out += QStringView(text).sliced(from);
    return out;
}

QString replaceLabel(const FindQuery &query, const QString &replacement, qsizetype count)
{
    const QString what =
        u"「%1」を「%2」に置換"_s.arg(EditSupport::labelQuote(query.text), EditSupport::labelQuote(replacement));
    return count == 1 ? what : what + u"（%1 か所）"_s.arg(count);
}

QString fieldName(const DocumentContent &content, int s, FindField field, const QString &text)
{
    const QString in = sectionLabel(content, s);
    switch (field) {
    case FindField::Title:
        return u"%1のタイトル"_s.arg(in);
    case FindField::Suffix:
        return u"%1の接尾語"_s.arg(in);
    case FindField::Item:
        break;
    }
    return u"%1の項目「%2」"_s.arg(in, EditSupport::labelQuote(text));
}

} // namespace

FindResult findAll(const DocumentContent &content, const FindQuery &query, int maxHits)
{
    FindResult result;
    if (query.text.isEmpty() || maxHits <= 0)
        return result;
    QList<TextSpan> spans;
    for (int s = 0; s < content.sectionCount(); ++s) {
        if (!inQuery(query, s))
            continue;
        const bool more = visitFields(content.sections[s], query, [&](FindField field, int k, const QString &text) {
            spans.clear();
            // One more than fits tells that the list was cut.
            findInText(text, query.text, query.widthInsensitive, maxHits - result.hits.size() + 1, spans);
            for (const auto &[start, length] : spans) {
                if (result.hits.size() == maxHits) {
                    result.truncated = true;
                    return false;
                }
                result.hits.append({s, field, k, start, length});
            }
            return true;
        });
        if (!more)
            break;
    }
    return result;
}

QString fieldText(const DocumentContent &content, const FindHit &hit)
{
    if (hit.section < 0 || hit.section >= content.sectionCount())
        return {};
    const DocumentSection &section = content.sections[hit.section];
    switch (hit.field) {
    case FindField::Title:
        return section.title();
    case FindField::Suffix:
        return section.suffix();
    case FindField::Item:
        break;
    }
    return hit.item >= 0 && hit.item < section.itemCount() ? section.item(hit.item) : QString();
}

HitContext hitContext(const DocumentContent &content, const FindHit &hit, int around, int matchShown)
{
    const QString text = fieldText(content, hit);
    HitContext context;
    if (hit.start < 0 || hit.length < 0 || hit.start + hit.length > text.size())
        return context;
    const QStringView whole(text);
    const QStringView before = textEnd(whole.first(hit.start), around);
    const QStringView match = textBeginning(whole.sliced(hit.start, hit.length), matchShown);
    const QStringView after = textBeginning(whole.sliced(hit.start + hit.length), around);
    context.before = (before.size() < hit.start ? u"…"_s : QString()) + before.toString();
    context.match = match.toString() + (match.size() < hit.length ? u"…"_s : QString());
    context.after = after.toString() + (after.size() < text.size() - hit.start - hit.length ? u"…"_s : QString());
    return context;
}

DocumentEdit replaceHit(const DocumentContent &content, const FindQuery &query, const FindHit &hit,
                        const QString &replacement, TextEncoding encoding)
{
    const QString text = fieldText(content, hit);
    QList<TextSpan> spans;
    if (!query.text.isEmpty() && inQuery(query, hit.section))
        findInText(text, query.text, query.widthInsensitive, std::numeric_limits<qsizetype>::max(), spans);
    if (!spans.contains(std::pair(hit.start, hit.length)))
        return EditSupport::refused(u"その場所には、探す文字列がもうありません。もう一度検索してください。"_s);
    const QString after = replaced(text, {{hit.start, hit.length}}, replacement);
    if (const TextCheck check = checkField(hit.field, after, encoding); !check.ok)
        return EditSupport::refused(check.problem, check.safeForm);
    DocumentEdit edit;
    switch (hit.field) {
    case FindField::Item:
        edit = DocumentEdits::setItem(content, hit.section, hit.item, after);
        break;
    case FindField::Title:
        edit = DocumentEdits::setTitle(content, hit.section, after);
        break;
    case FindField::Suffix:
        edit = DocumentEdits::setSuffix(content, hit.section, after);
        break;
    }
    if (edit.ok)
        edit.label = replaceLabel(query, replacement, 1);
    return edit;
}

DocumentEdit replaceAll(const DocumentContent &content, const FindQuery &query, const QString &replacement,
                        TextEncoding encoding)
{
    DocumentContent after = content;
    qsizetype count = 0;
    EditFocus focus;
    QList<TextSpan> spans;
    for (int s = 0; s < content.sectionCount(); ++s) {
        if (!inQuery(query, s) || query.text.isEmpty())
            continue;
        const DocumentSection &section = content.sections[s];
        QList<DocumentLine> lines = section.lines();
        bool itemsChanged = false;
        QString problem;
        QString newTitle, newSuffix;
        bool titleChanged = false, suffixChanged = false;
        visitFields(section, query, [&](FindField field, int k, const QString &text) {
            spans.clear();
            findInText(text, query.text, query.widthInsensitive, std::numeric_limits<qsizetype>::max(), spans);
            if (spans.isEmpty())
                return true;
            const QString changed = replaced(text, spans, replacement);
            if (const TextCheck check = checkField(field, changed, encoding); !check.ok) {
                problem = u"%1: %2"_s.arg(fieldName(content, s, field, text), check.problem);
                return false;
            }
            if (focus.section < 0)
                focus = {s, k};
            count += spans.size();
            switch (field) {
            case FindField::Item: {
                DocumentLine &line = lines[section.itemLine(k)];
                line.text = changed;
                line.role = roleOfLine(changed);
                line.raw.clear();
                line.hasRaw = false;
                itemsChanged = true;
                break;
            }
            case FindField::Title:
                newTitle = changed;
                titleChanged = true;
                break;
            case FindField::Suffix:
                newSuffix = changed;
                suffixChanged = true;
                break;
            }
            return true;
        });
        if (!problem.isEmpty())
            return EditSupport::refused(problem + u"\n何も置換しませんでした。"_s);
        if (itemsChanged)
            after.sections[s].replaceLines(std::move(lines));
        if (titleChanged || suffixChanged) {
            // The heading edits know which of several title lines counts.
            DocumentEdit heading = EditSupport::accepted({}, after, {});
            if (titleChanged)
                heading = DocumentEdits::setTitle(heading.after, s, newTitle);
            if (heading.ok && suffixChanged)
                heading = DocumentEdits::setSuffix(heading.after, s, newSuffix);
            if (!heading.ok)
                return EditSupport::refused(heading.problem + u"\n何も置換しませんでした。"_s);
            after = std::move(heading.after);
        }
    }
    const bool changed = !(after == content);
    return EditSupport::accepted(replaceLabel(query, replacement, count), std::move(after), focus, changed);
}

} // namespace porukano
