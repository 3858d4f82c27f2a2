#include "TextSearch.h"

#include "ParallelWork.h"

#include <algorithm>
#include <atomic>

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
void findExact(QStringView text, QStringView needle, qsizetype limit, QList<TextSpan> &out)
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

} // namespace

void findInText(const QString &text, const QString &needle, bool widthInsensitive, qsizetype limit,
                QList<TextSpan> &out)
{
    if (!widthInsensitive) {
        findExact(text, needle, limit, out);
        return;
    }
    const QString key = needle.normalized(QString::NormalizationForm_KC);
    if (key.isEmpty() || text.isEmpty())
        return;
    // A long text of letters that fold to themselves (a huge item of kanji
    // and kana) is searched as it is, without a folded copy.
    if (text.size() >= kParallelUnits && isItsOwnFold(text)) {
        findExact(text, key, limit, out);
        return;
    }
    const FoldedText folded = fold(text);
    qsizetype at = folded.text.indexOf(key);
    while (at >= 0 && out.size() < limit) {
        qsizetype start = 0, end = 0;
        if (originalSpan(folded, at, at + key.size(), &start, &end)) {
            out.append({start, end - start});
            at = folded.text.indexOf(key, at + key.size());
        } else {
            at = folded.text.indexOf(key, at + 1);
        }
    }
}

} // namespace porukano
