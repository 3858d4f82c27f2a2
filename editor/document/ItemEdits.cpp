#include "ItemEdits.h"

#include "EditSupport.h"
#include "ItemRules.h"
#include "JapanesePhrases.h"
#include "ParallelWork.h"
#include "SectionTables.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

int maxItemsPerSection()
{
    return SectionTables::MaxLineCounter - 1;
}

namespace DocumentEdits {

using namespace EditSupport;

DocumentEdit setItem(const DocumentContent &content, int s, int k, const QString &text)
{
    if (!validSection(content, s) || k < 0 || k >= content.sections[s].itemCount())
        return badIndex();
    if (const TextCheck check = checkItemText(text); !check.ok)
        return refused(check.problem, check.safeForm);
    if (content.sections[s].item(k) == text)
        return accepted(u"項目の変更"_s, content, {s, k});
    DocumentContent after = content;
    DocumentSection &section = after.sections[s];
    section.setLineText(section.itemLine(k), text);
    return finish(content, std::move(after), s, u"項目「%1」の変更"_s.arg(labelQuote(text)), {s, k});
}

DocumentEdit insertItems(const DocumentContent &content, int s, int k, const QStringList &texts)
{
    if (!validSection(content, s) || k < 0 || k > content.sections[s].itemCount())
        return badIndex();
    if (texts.isEmpty())
        return accepted(u"項目の追加"_s, content, {s, k});
    for (int i = 0; i < texts.size(); ++i) {
        if (const TextCheck check = checkItemText(texts[i]); !check.ok) {
            const QString which =
                texts.size() > 1 ? u"%1 行目の「%2」: "_s.arg(i + 1).arg(labelQuote(texts[i])) : QString();
            return refused(which + check.problem, texts.size() > 1 ? QString() : check.safeForm);
        }
    }
    DocumentContent after = content;
    DocumentSection &section = after.sections[s];
    QList<DocumentLine> lines = section.lines();
    const int at = lineForItem(section, k);
    QList<DocumentLine> added;
    added.reserve(texts.size());
    for (const QString &text : texts)
        added.append(DocumentLine::fresh(text));
    lines.insert(at, added.size(), DocumentLine());
    std::move(added.begin(), added.end(), lines.begin() + at);
    section.replaceLines(std::move(lines));
    const QString label = texts.size() == 1 ? u"項目「%1」の追加"_s.arg(labelQuote(texts.front()))
                                            : u"項目 %1 個の追加"_s.arg(texts.size());
    return finish(content, std::move(after), s, label, {s, k});
}

DocumentEdit removeItems(const DocumentContent &content, int s, QList<int> ks)
{
    if (!validSection(content, s))
        return badIndex();
    const DocumentSection &before = content.sections[s];
    if (!normalizeItemSet(ks, before.itemCount()))
        return badIndex();
    if (ks.isEmpty())
        return accepted(u"項目の削除"_s, content, {s});
    QSet<int> doomed;
    for (int k : std::as_const(ks))
        doomed.insert(before.itemLine(k));
    QList<DocumentLine> lines;
    lines.reserve(before.lines().size() - ks.size());
    for (int i = 0; i < before.lines().size(); ++i)
        if (!doomed.contains(i))
            lines.append(before.lines()[i]);
    DocumentContent after = content;
    after.sections[s].replaceLines(std::move(lines));
    const int remaining = after.sections[s].itemCount();
    return finish(content, std::move(after), s, itemsNamed(before, ks) + u"の削除"_s,
                  {s, remaining == 0 ? -1 : std::min<int>(ks.front(), remaining - 1)});
}

DocumentEdit cutItems(const DocumentContent &content, int s, QList<int> ks)
{
    DocumentEdit edit = removeItems(content, s, ks);
    if (edit.ok && edit.changed) {
        normalizeItemSet(ks, content.sections[s].itemCount());
        edit.label = itemsNamed(content.sections[s], ks) + u"の切り取り"_s;
    }
    return edit;
}

QString itemsAsText(const DocumentSection &section, QList<int> ks)
{
    if (!normalizeItemSet(ks, section.itemCount()))
        return {};
    QStringList lines;
    lines.reserve(ks.size());
    for (int k : std::as_const(ks))
        lines.append(section.item(k));
    return lines.join(u'\n');
}

namespace {

QCollator japaneseCollator()
{
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    collator.setNumericMode(true);
    return collator;
}

} // namespace

DocumentEdit sortItems(const DocumentContent &content, int s)
{
    if (!validSection(content, s))
        return badIndex();
    const DocumentSection &before = content.sections[s];
    const QStringList items = before.items();
    // By how each item is read (朝 あさ before 昼 ひる before 夜 よる), where the
    // analyser knows it; the text itself breaks a tie and stands in for a
    // reading it does not know. Each item is read and given its collation
    // keys once, on several threads, so that a list of 30,000 sorts at once.
    // A long item has no keys: they would cost as much as the item is long,
    // where comparing it stops at its first difference.
    constexpr qsizetype kKeyedLength = 1000;
    struct Keys
    {
        QString reading;
        std::optional<QCollatorSortKey> readingKey;
        std::optional<QCollatorSortKey> textKey;
    };
    std::vector<Keys> keys(size_t(items.size()));
    constexpr qsizetype kItemsAJob = 512;
    runInParallel((items.size() + kItemsAJob - 1) / kItemsAJob, [&](qsizetype job) {
        // A collator is not shared between threads.
        QCollator mine = japaneseCollator();
        const qsizetype end = std::min(items.size(), (job + 1) * kItemsAJob);
        for (qsizetype k = job * kItemsAJob; k < end; ++k) {
            Keys &item = keys[size_t(k)];
            item.reading = items[k].size() > kLongestAnalysedText ? items[k] : readingOf(items[k]);
            if (items[k].size() <= kKeyedLength && item.reading.size() <= kKeyedLength) {
                item.readingKey = mine.sortKey(item.reading);
                item.textKey = mine.sortKey(items[k]);
            }
        }
    });
    // Keys order as the collator compares, so the two mix in one order.
    const QCollator collator = japaneseCollator();
    QList<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Keys &ka = keys[size_t(a)];
        const Keys &kb = keys[size_t(b)];
        if (ka.textKey && kb.textKey) {
            const int byReading = ka.readingKey->compare(*kb.readingKey);
            return byReading != 0 ? byReading < 0 : ka.textKey->compare(*kb.textKey) < 0;
        }
        const int byReading = collator.compare(ka.reading, kb.reading);
        return byReading != 0 ? byReading < 0 : collator.compare(items[a], items[b]) < 0;
    });
    DocumentContent after = content;
    reorderItems(after.sections[s], order);
    return finish(content, std::move(after), s, u"項目の並べ替え"_s, {s, before.itemCount() > 0 ? 0 : -1});
}

DocumentEdit removeDuplicateItems(const DocumentContent &content, int s)
{
    if (!validSection(content, s))
        return badIndex();
    const DocumentSection &before = content.sections[s];
    QSet<QString> seen;
    QList<int> doubles;
    for (int k = 0; k < before.itemCount(); ++k) {
        const QString item = before.item(k);
        if (seen.contains(item))
            doubles.append(k);
        else
            seen.insert(item);
    }
    if (doubles.isEmpty())
        return accepted(u"重複の削除"_s, content, {s});
    DocumentEdit edit = removeItems(content, s, doubles);
    edit.label = u"重複した項目 %1 個の削除"_s.arg(doubles.size());
    return edit;
}

QStringList itemsFromPastedText(const QString &text)
{
    QStringList items;
    for (const SplitLine &line : splitTextLines(text)) {
        if (!line.text.trimmed().isEmpty())
            items.append(line.text);
    }
    return items;
}

} // namespace DocumentEdits

} // namespace porukano
