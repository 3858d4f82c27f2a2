#include "FindReplace.h"

#include "ItemRules.h"
#include "ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// A stretch of a text and of its compatibility form. An identity piece is
// the same in both, letter for letter; any other piece is one letter with
// its marks, which a hit covers whole or not at all.
struct Piece
{
    qsizetype folded = 0;
    qsizetype original = 0;
    qsizetype foldedLength = 0;
    qsizetype originalLength = 0;
    bool identity = true;
};

struct FoldedText
{
    QString text;
    QList<Piece> pieces; // in order, covering both texts without gaps
};

char32_t codePointAt(QStringView text, qsizetype at, qsizetype *width)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        *width = 2;
        return QChar::surrogateToUcs4(c, text[at + 1]);
    }
    *width = 1;
    return c.unicode();
}

// Marks that belong to the letter before them; the half-width voiced marks
// are letters of their own but join the kana before them in the
// compatibility form (ｶﾞ is ガ).
bool joinsPrevious(char32_t c)
{
    if (c == 0xFF9E || c == 0xFF9F)
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Letters whose compatibility form is themselves, whatever stands around
// them, as long as no mark follows: the ASCII letters, kana and the common
// kanji, which make up nearly every item. They need no normalising.
bool stableAlone(char32_t c)
{
    return c < 0x80 || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x4E00 && c <= 0x9FFF);
}

FoldedText fold(const QString &text)
{
    FoldedText out;
    bool copying = false; // the folded text differs, so it is built apart
    const qsizetype n = text.size();
    qsizetype at = 0;
    const auto addIdentity = [&](qsizetype start, qsizetype length) {
        if (!out.pieces.isEmpty() && out.pieces.last().identity) {
            out.pieces.last().foldedLength += length;
            out.pieces.last().originalLength += length;
        } else {
            const qsizetype folded = copying ? out.text.size() : start;
            out.pieces.append({folded, start, length, length, true});
        }
        if (copying)
            out.text += QStringView(text).sliced(start, length);
    };
    while (at < n) {
        const qsizetype start = at;
        qsizetype width = 0;
        const char32_t first = codePointAt(text, at, &width);
        at += width;
        bool alone = true;
        while (at < n) {
            const char32_t next = codePointAt(text, at, &width);
            if (!joinsPrevious(next))
                break;
            alone = false;
            at += width;
        }
        if (alone && stableAlone(first)) {
            addIdentity(start, at - start);
            continue;
        }
        const QString segment = text.sliced(start, at - start);
        const QString folded = segment.normalized(QString::NormalizationForm_KC);
        if (folded == segment) {
            addIdentity(start, at - start);
            continue;
        }
        if (!copying) {
            copying = true;
            out.text = text.first(start);
        }
        out.pieces.append({out.text.size(), start, folded.size(), segment.size(), false});
        out.text += folded;
    }
    if (!copying)
        out.text = text;
    return out;
}

// The span of the original text behind [from, to) of the folded text, or
// false when it would cut a letter that folding changed.
bool originalSpan(const FoldedText &folded, qsizetype from, qsizetype to, qsizetype *start, qsizetype *end)
{
    const auto pieceAt = [&](qsizetype pos) {
        auto it = std::upper_bound(folded.pieces.cbegin(), folded.pieces.cend(), pos,
                                   [](qsizetype p, const Piece &piece) { return p < piece.folded; });
        return std::prev(it);
    };
    const auto first = pieceAt(from);
    if (first->identity)
        *start = first->original + (from - first->folded);
    else if (from == first->folded)
        *start = first->original;
    else
        return false;
    const auto last = pieceAt(to - 1);
    if (last->identity)
        *end = last->original + (to - last->folded);
    else if (to == last->folded + last->foldedLength)
        *end = last->original + last->originalLength;
    else
        return false;
    return true;
}

// A text this long is searched in stretches on several threads.
constexpr qsizetype kParallelUnits = qsizetype(1) << 20;

// Whether every letter of text is stableAlone: then the text is its own
// compatibility form, letter for letter. Looked at on several threads.
bool isItsOwnFold(QStringView text)
{
    const qsizetype stretches = std::max<qsizetype>(1, text.size() / (kParallelUnits / 2));
    const qsizetype stretchUnits = text.size() / stretches + 1;
    std::atomic<bool> stable{true};
    runInParallel(stretches, [&](qsizetype k) {
        const QStringView part =
            text.sliced(k * stretchUnits).first(std::min(stretchUnits, text.size() - k * stretchUnits));
        for (const QChar c : part) {
            if (!stableAlone(c.unicode())) {
                stable = false;
                return;
            }
        }
    });
    return stable;
}

// The places needle stands in text, each searched for behind the last one,
// up to limit of them. A long text is searched in stretches at once, each
// for the hits that begin in it; where the last hit of a stretch reaches
// into the next one, the next is searched again behind it, so that the
// hits are those one search from the start would find.
void findExact(QStringView text, QStringView needle, qsizetype limit, QList<std::pair<qsizetype, qsizetype>> &out)
{
    const qsizetype length = needle.size();
    if (length == 0)
        return;
    // The hits that begin in [from, to).
    const auto search = [&](qsizetype from, qsizetype to, QList<qsizetype> &starts) {
        const QStringView window = text.first(std::min(text.size(), to + length - 1));
        for (qsizetype at = window.indexOf(needle, from); at >= 0 && at < to && starts.size() < limit;
             at = window.indexOf(needle, at + length))
            starts.append(at);
    };
    const qsizetype stretches = text.size() < kParallelUnits ? 1 : text.size() / (kParallelUnits / 2);
    const qsizetype stretchUnits = text.size() / stretches + 1;
    QList<QList<qsizetype>> found(stretches);
    QList<qsizetype> *const foundData = found.data();
    runInParallel(stretches, [&](qsizetype k) {
        search(k * stretchUnits, std::min(text.size(), (k + 1) * stretchUnits), foundData[k]);
    });
    qsizetype next = 0;
    for (qsizetype k = 0; k < stretches && out.size() < limit; ++k) {
        QList<qsizetype> &starts = found[k];
        if (!starts.isEmpty() && starts.first() < next) {
            starts.clear();
            search(next, std::min(text.size(), (k + 1) * stretchUnits), starts);
        }
        for (const qsizetype at : std::as_const(starts)) {
            if (out.size() >= limit)
                return;
            out.append({at, length});
            next = at + length;
        }
    }
}

// The spans of one text that hold the query, never overlapping.
void findInText(const QString &text, const FindQuery &query, qsizetype limit,
                QList<std::pair<qsizetype, qsizetype>> &out)
{
    if (!query.widthInsensitive) {
        findExact(text, query.text, limit, out);
        return;
    }
    const QString needle = query.text.normalized(QString::NormalizationForm_KC);
    if (needle.isEmpty() || text.isEmpty())
        return;
    // A long text of letters that fold to themselves (a huge item of kanji
    // and kana) is searched as it is, without a folded copy.
    if (text.size() >= kParallelUnits && isItsOwnFold(text)) {
        findExact(text, needle, limit, out);
        return;
    }
    const FoldedText folded = fold(text);
    qsizetype at = folded.text.indexOf(needle);
    while (at >= 0 && out.size() < limit) {
        qsizetype start = 0, end = 0;
        if (originalSpan(folded, at, at + needle.size(), &start, &end)) {
            out.append({start, end - start});
            at = folded.text.indexOf(needle, at + needle.size());
        } else {
            at = folded.text.indexOf(needle, at + 1);
        }
    }
}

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

QString shortLabel(const QString &text)
{
    return shortQuote(text, 20);
}

DocumentEdit refusedEdit(QString problem, QString safeForm = {})
{
    DocumentEdit edit;
    edit.problem = std::move(problem);
    edit.safeForm = std::move(safeForm);
    return edit;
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

QString replaced(const QString &text, const QList<std::pair<qsizetype, qsizetype>> &spans, const QString &with)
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
    const QString what = u"「%1」を「%2」に置換"_s.arg(shortLabel(query.text), shortLabel(replacement));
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
    return u"%1の項目「%2」"_s.arg(in, shortLabel(text));
}

} // namespace

FindResult findAll(const DocumentContent &content, const FindQuery &query, int maxHits)
{
    FindResult result;
    if (query.text.isEmpty() || maxHits <= 0)
        return result;
    QList<std::pair<qsizetype, qsizetype>> spans;
    for (int s = 0; s < content.sectionCount(); ++s) {
        if (!inQuery(query, s))
            continue;
        const bool more = visitFields(content.sections[s], query, [&](FindField field, int k, const QString &text) {
            spans.clear();
            // One more than fits tells that the list was cut.
            findInText(text, query, maxHits - result.hits.size() + 1, spans);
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
    QList<std::pair<qsizetype, qsizetype>> spans;
    if (!query.text.isEmpty() && inQuery(query, hit.section))
        findInText(text, query, std::numeric_limits<qsizetype>::max(), spans);
    if (!spans.contains(std::pair(hit.start, hit.length)))
        return refusedEdit(u"その場所には、探す文字列がもうありません。もう一度検索してください。"_s);
    const QString after = replaced(text, {{hit.start, hit.length}}, replacement);
    if (const TextCheck check = checkField(hit.field, after, encoding); !check.ok)
        return refusedEdit(check.problem, check.safeForm);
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
    QList<std::pair<qsizetype, qsizetype>> spans;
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
            findInText(text, query, std::numeric_limits<qsizetype>::max(), spans);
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
            return refusedEdit(problem + u"\n何も置換しませんでした。"_s);
        if (itemsChanged)
            after.sections[s].replaceLines(std::move(lines));
        if (titleChanged || suffixChanged) {
            // The heading edits know which of several title lines counts.
            DocumentEdit heading;
            heading.ok = true;
            heading.after = after;
            if (titleChanged)
                heading = DocumentEdits::setTitle(heading.after, s, newTitle);
            if (heading.ok && suffixChanged)
                heading = DocumentEdits::setSuffix(heading.after, s, newSuffix);
            if (!heading.ok)
                return refusedEdit(heading.problem + u"\n何も置換しませんでした。"_s);
            after = std::move(heading.after);
        }
    }
    DocumentEdit edit;
    edit.ok = true;
    edit.changed = !(after == content);
    edit.label = replaceLabel(query, replacement, count);
    edit.after = std::move(after);
    edit.focus = focus;
    return edit;
}

} // namespace porukano
