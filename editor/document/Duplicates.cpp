#include "Duplicates.h"

#include "LookAlike.h"

#include <QSet>

#include <algorithm>
#include <bitset>
#include <optional>
#include <vector>

namespace porukano {

QList<int> DuplicateReport::itemsToSelect(int s) const
{
    QList<int> out;
    for (const Repeat &repeat : repeats)
        if (repeat.section == s)
            out.append(repeat.item);
    for (const Shared &item : shared)
        if (item.section == s)
            out.append(item.item);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QString PlainFormCache::plainForm(const QString &text)
{
    // An empty text has no data of its own to be known by.
    if (text.isEmpty())
        return text;
    auto it = m_entries.find(text.constData());
    if (it == m_entries.end() || it->text.size() != text.size())
        it = m_entries.insert(text.constData(), {text, porukano::plainForm(text), false});
    it->used = true;
    return it->plain;
}

void PlainFormCache::dropUnused()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->used) {
            it = m_entries.erase(it);
        } else {
            it->used = false;
            ++it;
        }
    }
}

namespace {

// An item longer than this is told apart from the others by the ends of its
// plain form, which take a bounded normalisation to find, and is made plain
// whole only when another item's plain form has the same ends.
constexpr qsizetype kLongItem = 1024;
constexpr qsizetype kKeyEnd = 64;

// The letters before which the compatibility form of a text splits: the
// form of the text is the form of what stands before such a letter followed
// by the form of the rest. Such a letter is left as it is (it has no
// decomposition and is a starter), combines with nothing before it, and is
// no blank, so that trimming a text never reaches past it. Kanji and most
// kana are such letters; a few that are not only cost a longer look.
class SplitLetters
{
public:
    SplitLetters()
    {
        std::vector<bool> second(0x10000, false);
        // The second letters of canonical pairs, which may combine with the
        // letter before them (か + ゙ is が), and the Hangul vowels and
        // finals, which the algorithm for Hangul combines.
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
            if (QChar::decompositionTag(c) != QChar::Canonical)
                continue;
            const QList<uint> parts = QChar::decomposition(c).toUcs4();
            if (parts.size() == 2 && parts[1] < 0x10000)
                second[parts[1]] = true;
        }
        for (char16_t c = 0x1161; c <= 0x1175; ++c)
            second[c] = true;
        for (char16_t c = 0x11A8; c <= 0x11C2; ++c)
            second[c] = true;
        for (char32_t c = 0; c < 0x10000; ++c) {
            m_split[c] = !QChar::isSurrogate(c) && !QChar::isSpace(c) && QChar::combiningClass(c) == 0
                         && QChar::decompositionTag(c) == QChar::NoDecomposition && !second[c];
        }
    }
    bool before(QChar c) const { return m_split[c.unicode()]; }

private:
    std::bitset<0x10000> m_split;
};

const SplitLetters &splitLetters()
{
    static const SplitLetters letters;
    return letters;
}

qsizetype leadingBlanks(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n].isSpace())
        ++n;
    return n;
}

qsizetype trailingBlanks(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text[text.size() - 1 - n].isSpace())
        ++n;
    return n;
}

QString compatibilityForm(QStringView text)
{
    return text.toString().normalized(QString::NormalizationForm_KC);
}

// What items are first compared by: a text that every two items of the same
// plain form share. It is the plain form itself when that is short, and its
// first and last kKeyEnd units otherwise; for a long item, those are found
// from a few of its letters at either end.
class ComparisonKey
{
public:
    static QString ofPlain(const QString &plain)
    {
        if (plain.size() <= 2 * kKeyEnd)
            return plain;
        return plain.first(kKeyEnd) + plain.last(kKeyEnd);
    }

    // Nothing when the ends cannot be told without making the whole item
    // plain.
    static std::optional<QString> ofLongItem(QStringView item)
    {
        const SplitLetters &letters = splitLetters();
        const qsizetype n = item.size();
        // The plain form's first units: those of the text before a split,
        // once they are enough.
        qsizetype head = kKeyEnd;
        QString first;
        for (;;) {
            while (head < n && !letters.before(item[head]))
                ++head;
            if (head >= n)
                return std::nullopt;
            first = compatibilityForm(item.first(head));
            first.remove(0, leadingBlanks(first));
            if (first.size() >= kKeyEnd)
                break;
            head *= 2;
        }
        // The last units the same way, from a split no earlier than the
        // first one: the plain form then holds both ends whole, and is longer
        // than the two together.
        qsizetype tail = n - kKeyEnd;
        QString last;
        for (;;) {
            while (tail > head && !letters.before(item[tail]))
                --tail;
            if (tail < head)
                return std::nullopt;
            last = compatibilityForm(item.sliced(tail));
            last.chop(trailingBlanks(last));
            if (last.size() >= kKeyEnd)
                break;
            tail = n - 2 * (n - tail);
        }
        return first.first(kKeyEnd) + last.last(kKeyEnd);
    }
};

} // namespace

DuplicateReport findDuplicates(const DocumentContent &content, const QList<int> &dealt, PlainFormCache *cache)
{
    PlainFormCache local;
    PlainFormCache &plain = cache ? *cache : local;
    QSet<int> dealtSet;
    for (int s : dealt)
        if (s >= 0 && s < content.sectionCount())
            dealtSet.insert(s);

    // Only items whose key another item shares can stand twice; the others
    // are never made plain whole. A short item's plain form is made for its
    // key and kept for the comparison.
    struct Keyed
    {
        QString plain;
        bool madePlain = false; // a long item is made plain only when it must be
        bool keyShared = false;
    };
    QList<QList<Keyed>> keyed(content.sectionCount());
    // Where each key was first seen.
    struct Place
    {
        int section = -1;
        int item = -1;
    };
    QHash<QString, Place> firstWithKey;
    firstWithKey.reserve(content.sectionCount() > 0 ? content.sections[0].itemCount() * content.sectionCount() : 0);
    const SplitLetters &letters = splitLetters();
    for (int s = 0; s < content.sectionCount(); ++s) {
        const DocumentSection &section = content.sections[s];
        keyed[s].resize(section.itemCount());
        for (int k = 0; k < section.itemCount(); ++k) {
            const QString item = section.item(k);
            Keyed &entry = keyed[s][k];
            QString key;
            std::optional<QString> longKey;
            if (item.size() > kLongItem)
                longKey = ComparisonKey::ofLongItem(item);
            if (longKey) {
                key = std::move(*longKey);
            } else {
                // A text of split letters only is its own plain form, as most
                // items are; only the others are made plain.
                entry.plain = std::all_of(item.cbegin(), item.cend(), [&](QChar c) { return letters.before(c); })
                                  ? item
                                  : plain.plainForm(item);
                entry.madePlain = true;
                key = ComparisonKey::ofPlain(entry.plain);
            }
            Place &first = firstWithKey[key];
            if (first.section < 0) {
                first = {s, k};
            } else {
                entry.keyShared = true;
                keyed[first.section][first.item].keyShared = true;
            }
        }
    }

    DuplicateReport report;
    // The first place of each plain form in a dealt section, over all of them.
    QHash<QString, std::pair<int, int>> inDealt;
    for (int s = 0; s < content.sectionCount(); ++s) {
        const DocumentSection &section = content.sections[s];
        const bool isDealt = dealtSet.contains(s);
        QHash<QString, int> firstInSection;
        for (int k = 0; k < section.itemCount(); ++k) {
            const Keyed &entry = keyed[s][k];
            if (!entry.keyShared)
                continue;
            const QString key = entry.madePlain ? entry.plain : plain.plainForm(section.item(k));
            if (const auto at = firstInSection.constFind(key); at != firstInSection.cend()) {
                report.repeats.append({s, k, at.value()});
                continue;
            }
            firstInSection.insert(key, k);
            if (!isDealt)
                continue;
            if (const auto other = inDealt.constFind(key); other != inDealt.cend())
                report.shared.append({s, k, other->first, other->second});
            else
                inDealt.insert(key, {s, k});
        }
    }
    if (cache)
        cache->dropUnused();
    return report;
}

} // namespace porukano
