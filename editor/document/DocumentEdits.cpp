/*
 * Works out edits of sections, items, headings and comments as pure functions: the content passed
 * in is const, and the result goes into a DocumentEdit. An edit checks its indices and texts,
 * changes a copy of the content, and hands both to finish, which normalises the sections, applies
 * the size limits and finds out whether anything changed. Requests that plainly change nothing
 * leave early through accepted, with the content as it came. Item and comment numbers are turned
 * into line numbers through the section's index, which is rebuilt when its lines change, so line
 * numbers have to be taken before a change and not reused after it.
 */
#include "DocumentEdits.h"

#include "ItemRules.h"
#include "JapanesePhrases.h"
#include "SectionTables.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

// One less than the counter's limit, because lineCounterPeak counts one for every item and one
// more for a line behind the last item, which the terminator usually is.
int maxItemsPerSection()
{
    return SectionTables::MaxLineCounter - 1;
}

namespace DocumentEdits {

namespace {

bool validSection(const DocumentContent &content, int s)
{
    return s >= 0 && s < content.sectionCount();
}

// ok stays false and after stays an empty content, so a caller must look at ok before it takes
// after.
DocumentEdit refused(QString problem, QString safeForm = {})
{
    DocumentEdit edit;
    edit.problem = std::move(problem);
    edit.safeForm = std::move(safeForm);
    return edit;
}

DocumentEdit badIndex()
{
    return refused(u"その場所はもうありません。"_s);
}

// changed is false by default for the early exits, which hand back the content they were given;
// those skip finish, so nothing is normalised or measured on that path.
DocumentEdit accepted(QString label, DocumentContent after, EditFocus focus, bool changed = false)
{
    DocumentEdit edit;
    edit.ok = true;
    edit.changed = changed;
    edit.label = std::move(label);
    edit.after = std::move(after);
    edit.focus = focus;
    return edit;
}

// An edit may not take a section past the line counter's limit, nor the
// file past its number of sections; a file that is already past them (as
// read) may still be made smaller.
QString limitProblem(const DocumentContent &before, const DocumentContent &after, int s)
{
    // Both conditions are needed: with a limit of L, going from L + 2 to L + 1 sections passes
    // though it is still too many, while going from L to L + 1 is refused.
    if (after.sectionCount() > SectionTables::MaxSections && after.sectionCount() > before.sectionCount()) {
        return u"セクションは %1 個までです。これより多いと、ゲームがファイルを読み込めません。"_s.arg(
            SectionTables::MaxSections);
    }
    // Callers pass -1 for s when an edit shifts whole sections, because the same index would then
    // name different sections in before and after.
    if (s >= 0 && s < after.sectionCount()) {
        const int peak = after.sections[s].lineCounterPeak();
        const int old = s < before.sectionCount() ? before.sections[s].lineCounterPeak() : 0;
        if (peak > SectionTables::MaxLineCounter && peak > old) {
            return u"1 つのセクションの項目は %1 個までです。これより多いと、ゲームがファイルを読み込めません。"_s.arg(
                maxItemsPerSection());
        }
    }
    return {};
}

// The common end of the edits that change something. s is the section whose line counter may have
// grown, or -1 to check only the number of sections.
DocumentEdit finish(const DocumentContent &before, DocumentContent after, int s, QString label, EditFocus focus)
{
    // Must come before the limits and the comparison: it can add terminator lines, which count
    // towards the peak and towards equality.
    normalizeSections(after);
    if (const QString problem = limitProblem(before, after, s); !problem.isEmpty())
        return refused(problem);
    // Compares the lines with their raw bytes and line ends, not just their texts, so swapping two
    // items of equal text still counts as a change when their bytes differ.
    const bool changed = !(after == before);
    return accepted(std::move(label), std::move(after), focus, changed);
}

// The line before which new items go when they come behind every item: just
// behind the last item, else before the terminator, else at the end.
int lineForItem(const DocumentSection &section, int k)
{
    if (k < section.itemCount())
        return section.itemLine(k);
    // Comments that follow the last item stay behind the new ones.
    if (section.itemCount() > 0)
        return section.itemLine(section.itemCount() - 1) + 1;
    const int n = static_cast<int>(section.lines().size());
    return section.isTerminated() ? n - 1 : n;
}

// Where a new title, suffix or marker line goes: behind the comments that
// open the section.
int lineForHeading(const DocumentSection &section)
{
    const QList<DocumentLine> &lines = section.lines();
    int at = 0;
    while (at < lines.size() && lines[at].role == LineRole::Comment)
        ++at;
    return at;
}

// Sorts a set of items and drops repeats; false when one of them is not an
// item of a section of n items.
bool normalizeItemSet(QList<int> &ks, int n)
{
    // Once the set is sorted, checking its first and last number covers those between. An empty
    // set passes, and has to be tested first because it has no front or back.
    std::sort(ks.begin(), ks.end());
    ks.erase(std::unique(ks.begin(), ks.end()), ks.end());
    return ks.isEmpty() || (ks.front() >= 0 && ks.back() < n);
}

QString itemLabel(const QString &text)
{
    constexpr int shown = 20;
    return shortQuote(text, shown);
}

// Puts the section's item lines into the order given (a permutation of
// 0..itemCount-1): item slots keep their places among the other lines.
void reorderItems(DocumentSection &section, const QList<int> &order)
{
    // The copy is written while the section's own lines are read, so no line is overwritten before
    // it has been used. order[k] is the old number of the item that goes into slot k: {1, 0, 2}
    // swaps the first two. Whole lines move, so raw bytes and line end travel with the text.
    QList<DocumentLine> lines = section.lines();
    const QList<DocumentLine> &old = section.lines();
    for (int k = 0; k < order.size(); ++k)
        lines[section.itemLine(k)] = old[section.itemLine(order[k])];
    section.replaceLines(std::move(lines));
}

// The shared body of setTitle and setSuffix. An empty text means removing the heading, not writing
// a bare "=" or "@".
DocumentEdit setHeading(const DocumentContent &content, int s, const QString &text, LineRole role)
{
    if (!validSection(content, s))
        return badIndex();
    if (const TextCheck check = checkHeadingText(text); !check.ok)
        return refused(check.problem, check.safeForm);
    const bool title = role == LineRole::Title;
    const QChar lead = title ? u'=' : u'@';
    const QString label = title ? u"タイトルの変更"_s : u"接尾語の変更"_s;
    DocumentContent after = content;
    DocumentSection &section = after.sections[s];
    const bool has = title ? section.hasTitleLine() : section.hasSuffixLine();
    const QString current = title ? section.title() : section.suffix();
    // An empty text must not leave here even when it equals the current one: a line holding only
    // the lead character would then remain.
    if (has && current == text && !text.isEmpty())
        return accepted(label, content, {s});
    if (text.isEmpty()) {
        // An empty title line and none at all read the same; leaving none is
        // what the player asked for, and it takes every dead line with it.
        QList<DocumentLine> lines = section.lines();
        lines.removeIf([role](const DocumentLine &line) { return line.role == role; });
        section.replaceLines(std::move(lines));
    } else if (has) {
        // Only the last line of the role counts, so that is the one rewritten; earlier ones stay
        // as they are.
        const QList<DocumentLine> &lines = section.lines();
        int last = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].role == role)
                last = i;
        section.setLineText(last, lead + text);
    } else {
        int at = lineForHeading(section);
        // A suffix goes behind the title, where people look for it.
        if (!title) {
            const QList<DocumentLine> &lines = section.lines();
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].role == LineRole::Title)
                    at = i + 1;
        }
        section.insertLine(at, DocumentLine::fresh(lead + text));
    }
    return finish(content, std::move(after), s, label, {s});
}

} // namespace

// Replaces one item's text in its own line; the order of the lines and the item's number stay the
// same.
DocumentEdit setItem(const DocumentContent &content, int s, int k, const QString &text)
{
    if (!validSection(content, s) || k < 0 || k >= content.sections[s].itemCount())
        return badIndex();
    if (const TextCheck check = checkItemText(text); !check.ok)
        return refused(check.problem, check.safeForm);
    // Leaving before setLineText keeps the line as it was read, raw bytes included.
    if (content.sections[s].item(k) == text)
        return accepted(u"項目の変更"_s, content, {s, k});
    DocumentContent after = content;
    DocumentSection &section = after.sections[s];
    section.setLineText(section.itemLine(k), text);
    return finish(content, std::move(after), s, u"項目「%1」の変更"_s.arg(itemLabel(text)), {s, k});
}

// Inserts the texts as one block before item k; k equal to the item count appends. It is all or
// nothing: one text that fails its check refuses the whole edit.
DocumentEdit insertItems(const DocumentContent &content, int s, int k, const QStringList &texts)
{
    if (!validSection(content, s) || k < 0 || k > content.sections[s].itemCount())
        return badIndex();
    if (texts.isEmpty())
        return accepted(u"項目の追加"_s, content, {s, k});
    // The first bad text is reported. With several, the message names its row from 1 and quotes
    // it, and no safe form is offered, since that would stand for one text and not for the list.
    for (int i = 0; i < texts.size(); ++i) {
        if (const TextCheck check = checkItemText(texts[i]); !check.ok) {
            const QString which =
                texts.size() > 1 ? u"%1 行目の「%2」: "_s.arg(i + 1).arg(itemLabel(texts[i])) : QString();
            return refused(which + check.problem, texts.size() > 1 ? QString() : check.safeForm);
        }
    }
    DocumentContent after = content;
    DocumentSection &section = after.sections[s];
    QList<DocumentLine> lines = section.lines();
    // Taken from the section while its index still matches the lines copied above.
    const int at = lineForItem(section, k);
    QList<DocumentLine> added;
    added.reserve(texts.size());
    for (const QString &text : texts)
        added.append(DocumentLine::fresh(text));
    // Opens the gap in one step with blank lines and then fills it, so the lines behind are
    // shifted once and not once per text.
    lines.insert(at, added.size(), DocumentLine());
    std::move(added.begin(), added.end(), lines.begin() + at);
    section.replaceLines(std::move(lines));
    const QString label = texts.size() == 1 ? u"項目「%1」の追加"_s.arg(itemLabel(texts.front()))
                                            : u"項目 %1 個の追加"_s.arg(texts.size());
    return finish(content, std::move(after), s, label, {s, k});
}

// ks may come in any order and with repeats; a single number out of range refuses the edit.
DocumentEdit removeItems(const DocumentContent &content, int s, QList<int> ks)
{
    if (!validSection(content, s))
        return badIndex();
    const DocumentSection &before = content.sections[s];
    // Repeats have to go before the label counts the items and before the reserve below subtracts
    // their number.
    std::sort(ks.begin(), ks.end());
    ks.erase(std::unique(ks.begin(), ks.end()), ks.end());
    if (ks.isEmpty())
        return accepted(u"項目の削除"_s, content, {s});
    if (ks.front() < 0 || ks.back() >= before.itemCount())
        return badIndex();
    // Items are removed by line number, so comments and headings that stand between them stay.
    QSet<int> doomed;
    for (int k : ks)
        doomed.insert(before.itemLine(k));
    QList<DocumentLine> lines;
    lines.reserve(before.lines().size() - ks.size());
    for (int i = 0; i < before.lines().size(); ++i)
        if (!doomed.contains(i))
            lines.append(before.lines()[i]);
    DocumentContent after = content;
    after.sections[s].replaceLines(std::move(lines));
    const int remaining = after.sections[s].itemCount();
    const QString label = ks.size() == 1 ? u"項目「%1」の削除"_s.arg(itemLabel(before.item(ks.front())))
                                         : u"項目 %1 個の削除"_s.arg(ks.size());
    // The focus goes to the item that moved up into the first gap, or to the last one left.
    // Removing items 3 and 4 of five leaves three, and min(3, 2) gives item 2.
    return finish(content, std::move(after), s, label,
                  {s, remaining == 0 ? -1 : std::min<int>(ks.front(), remaining - 1)});
}

// Moves one item by a single place, up for -1 and down for 1; other steps are refused.
DocumentEdit moveItem(const DocumentContent &content, int s, int k, int delta)
{
    if (!validSection(content, s))
        return badIndex();
    const DocumentSection &before = content.sections[s];
    const int to = k + delta;
    if (k < 0 || k >= before.itemCount() || (delta != -1 && delta != 1))
        return badIndex();
    // A step past either end is not an error: the edit is accepted without a change and the focus
    // stays on the item.
    if (to < 0 || to >= before.itemCount())
        return accepted(u"項目の移動"_s, content, {s, k});
    // Moving item 2 of four up gives the order {0, 2, 1, 3}.
    QList<int> order(before.itemCount());
    std::iota(order.begin(), order.end(), 0);
    std::swap(order[k], order[to]);
    DocumentContent after = content;
    reorderItems(after.sections[s], order);
    return finish(content, std::move(after), s, u"項目「%1」の移動"_s.arg(itemLabel(before.item(k))), {s, to});
}

// Moves the chosen items one place together. Those already at the end they move towards stay, as
// does a run of chosen items that touches it.
DocumentEdit moveItems(const DocumentContent &content, int s, QList<int> ks, int delta)
{
    if (!validSection(content, s) || (delta != -1 && delta != 1))
        return badIndex();
    const DocumentSection &before = content.sections[s];
    const int n = before.itemCount();
    if (!normalizeItemSet(ks, n))
        return badIndex();
    QList<bool> chosen(n, false);
    for (int k : std::as_const(ks))
        chosen[k] = true;
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // An item that is moved passes the one beside it that is not; the
    // passed item keeps travelling past a whole run of moved ones.
    if (delta < 0) {
        // The scan has to run against the direction of the move. With items 1 and 2 of four
        // chosen, {0, 1, 2, 3} becomes {1, 0, 2, 3} and then {1, 2, 0, 3}, one place for each.
        // Scanned from the other end, a single item would be carried all the way up.
        for (int i = 1; i < n; ++i)
            if (chosen[order[i]] && !chosen[order[i - 1]])
                std::swap(order[i], order[i - 1]);
    } else {
        // The mirror image, from the back: with items 1 and 2 chosen, {0, 1, 2, 3} becomes {0, 1,
        // 3, 2} and then {0, 3, 1, 2}.
        for (int i = n - 2; i >= 0; --i)
            if (chosen[order[i]] && !chosen[order[i + 1]])
                std::swap(order[i], order[i + 1]);
    }
    EditFocus focus{s};
    // order[i] is the old number of the item now at i, so i is where a chosen item has to be
    // selected after the move.
    for (int i = 0; i < n; ++i)
        if (chosen[order[i]])
            focus.items.append(i);
    focus.item = focus.items.isEmpty() ? -1 : focus.items.front();
    const QString label = ks.size() == 1 ? u"項目「%1」の移動"_s.arg(itemLabel(before.item(ks.front())))
                                         : u"項目 %1 個の移動"_s.arg(ks.size());
    DocumentContent after = content;
    reorderItems(after.sections[s], order);
    return finish(content, std::move(after), s, label, focus);
}

// Gathers the chosen items into one block in their present order. row is a gap counted before the
// move, from 0 to n, where n means behind the last item.
DocumentEdit moveItemsBefore(const DocumentContent &content, int s, QList<int> ks, int row)
{
    if (!validSection(content, s))
        return badIndex();
    const DocumentSection &before = content.sections[s];
    const int n = before.itemCount();
    if (!normalizeItemSet(ks, n) || row < 0 || row > n)
        return badIndex();
    QList<bool> chosen(n, false);
    for (int k : std::as_const(ks))
        chosen[k] = true;
    // The items that stay keep their order; the moved block goes in where
    // the row was among them.
    QList<int> order;
    order.reserve(n);
    // Counts the staying items in front of the row, because row itself still counts the chosen
    // ones. With five items, {0, 3} chosen and row 2, items 1, 2 and 4 stay, at is 1, and the
    // order becomes {1, 0, 3, 2, 4}.
    int at = 0;
    for (int k = 0; k < n; ++k) {
        if (chosen[k])
            continue;
        if (k < row)
            ++at;
        order.append(k);
    }
    // The zeros only make room; the copy overwrites them, so that order is a full permutation, as
    // reorderItems needs.
    order.insert(at, ks.size(), 0);
    std::copy(ks.begin(), ks.end(), order.begin() + at);
    EditFocus focus{s, ks.isEmpty() ? -1 : at};
    for (int i = 0; i < ks.size(); ++i)
        focus.items.append(at + i);
    if (ks.isEmpty())
        return accepted(u"項目の移動"_s, content, focus);
    const QString label = ks.size() == 1 ? u"項目「%1」の移動"_s.arg(itemLabel(before.item(ks.front())))
                                         : u"項目 %1 個の移動"_s.arg(ks.size());
    DocumentContent after = content;
    reorderItems(after.sections[s], order);
    return finish(content, std::move(after), s, label, focus);
}

// Takes the chosen items out of section s and puts them behind the last item of section to, in
// their old order and with their lines unaltered.
DocumentEdit moveItemsToSection(const DocumentContent &content, int s, QList<int> ks, int to)
{
    if (!validSection(content, s) || !validSection(content, to))
        return badIndex();
    const DocumentSection &from = content.sections[s];
    if (!normalizeItemSet(ks, from.itemCount()))
        return badIndex();
    // The target being the source counts as no move, so the items are not sent to the end of their
    // own section.
    if (to == s || ks.isEmpty()) {
        EditFocus focus{s, ks.isEmpty() ? -1 : ks.front()};
        focus.items = ks;
        return accepted(u"項目の移動"_s, content, focus);
    }
    QSet<int> moving;
    QList<DocumentLine> moved;
    moved.reserve(ks.size());
    for (int k : std::as_const(ks)) {
        moving.insert(from.itemLine(k));
        moved.append(from.lines()[from.itemLine(k)]);
    }
    QList<DocumentLine> kept;
    kept.reserve(from.lines().size() - ks.size());
    for (int i = 0; i < from.lines().size(); ++i)
        if (!moving.contains(i))
            kept.append(from.lines()[i]);

    DocumentContent after = content;
    // from refers to the unchanged content, not to after, so its item numbers still hold for the
    // label below.
    after.sections[s].replaceLines(std::move(kept));
    DocumentSection &target = after.sections[to];
    // The target's item count before the insertion is the number the first moved item gets there.
    const int first = target.itemCount();
    QList<DocumentLine> lines = target.lines();
    const int at = lineForItem(target, first);
    lines.insert(at, moved.size(), DocumentLine());
    std::move(moved.begin(), moved.end(), lines.begin() + at);
    target.replaceLines(std::move(lines));

    EditFocus focus{to, first};
    for (int i = 0; i < ks.size(); ++i)
        focus.items.append(first + i);
    const QString what =
        ks.size() == 1 ? u"項目「%1」"_s.arg(itemLabel(from.item(ks.front()))) : u"項目 %1 個"_s.arg(ks.size());
    // The limit is checked for the target, as the source only loses items.
    return finish(content, std::move(after), to, u"%1を%2へ移動"_s.arg(what, sectionLabel(content, to)), focus);
}

// A removal with a label of its own. The text of the items is not produced here; itemsAsText makes
// it from the same numbers, which fit the section as it was before the cut.
DocumentEdit cutItems(const DocumentContent &content, int s, QList<int> ks)
{
    DocumentEdit edit = removeItems(content, s, ks);
    if (edit.ok && edit.changed) {
        // removeItems tidied its own copy of ks, so this one still needs it for the count and the
        // front item. The result can be ignored: the numbers were found valid when the removal was
        // accepted.
        normalizeItemSet(ks, content.sections[s].itemCount());
        edit.label = ks.size() == 1 ? u"項目「%1」の切り取り"_s.arg(itemLabel(content.sections[s].item(ks.front())))
                                    : u"項目 %1 個の切り取り"_s.arg(ks.size());
    }
    return edit;
}

// Joins the items in section order, whatever the order of ks, with no line feed behind the last. A
// number out of range gives an empty text, the same as an empty set.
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

DocumentEdit sortItems(const DocumentContent &content, int s)
{
    if (!validSection(content, s))
        return badIndex();
    const DocumentSection &before = content.sections[s];
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    // Numeric mode compares runs of digits by value, so 2 comes before 10.
    collator.setNumericMode(true);
    const QStringList items = before.items();
    // By how each item is read (朝 あさ before 昼 ひる before 夜 よる), where the
    // analyser knows it; the text itself breaks a tie and stands in for a
    // reading it does not know.
    QStringList readings;
    // Each reading is looked up once here; the comparison below runs many times for each item.
    readings.reserve(items.size());
    for (const QString &item : items)
        readings << readingOf(item);
    QList<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts the numbers and not the texts, so that a and b keep indexing both lists and the result
    // can serve as the order for reorderItems. Being stable, it leaves items that compare equal in
    // their old sequence.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int byReading = collator.compare(readings[a], readings[b]);
        return byReading != 0 ? byReading < 0 : collator.compare(items[a], items[b]) < 0;
    });
    DocumentContent after = content;
    reorderItems(after.sections[s], order);
    return finish(content, std::move(after), s, u"項目の並べ替え"_s, {s, before.itemCount() > 0 ? 0 : -1});
}

// Keeps the first of several items with exactly the same text and removes the later ones: a, b, a,
// a loses items 2 and 3. Texts that only look alike, or differ in a blank, stay.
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
    // removeItems does the work and sets the focus; only its label is replaced.
    DocumentEdit edit = removeItems(content, s, doubles);
    edit.label = u"重複した項目 %1 個の削除"_s.arg(doubles.size());
    return edit;
}

DocumentEdit setTitle(const DocumentContent &content, int s, const QString &title)
{
    return setHeading(content, s, title, LineRole::Title);
}

DocumentEdit setSuffix(const DocumentContent &content, int s, const QString &suffix)
{
    return setHeading(content, s, suffix, LineRole::Suffix);
}

DocumentEdit setMarked(const DocumentContent &content, int s, bool marked)
{
    if (!validSection(content, s))
        return badIndex();
    const QString label = marked ? u"「使わない」の設定"_s : u"「使わない」の解除"_s;
    if (content.sections[s].isMarked() == marked)
        return accepted(label, content, {s});
    DocumentContent after = content;
    DocumentSection &section = after.sections[s];
    if (marked) {
        section.insertLine(lineForHeading(section), DocumentLine::fresh(SectionTables::markerLine()));
    } else {
        // Every marker line has to go, since a single one left would keep the section out of the
        // deal.
        QList<DocumentLine> lines = section.lines();
        lines.removeIf([](const DocumentLine &line) { return line.role == LineRole::Marker; });
        section.replaceLines(std::move(lines));
    }
    return finish(content, std::move(after), s, label, {s});
}

// line is the whole comment line as it stands in the file, not only the words of the comment.
DocumentEdit setComment(const DocumentContent &content, int s, int c, const QString &line)
{
    if (!validSection(content, s) || c < 0 || c >= content.sections[s].commentCount())
        return badIndex();
    if (const TextCheck check = checkCommentLine(line); !check.ok)
        return refused(check.problem, check.safeForm);
    DocumentContent after = content;
    DocumentSection &section = after.sections[s];
    section.setLineText(section.commentLine(c), line);
    EditFocus focus{s};
    focus.comment = c;
    return finish(content, std::move(after), s, u"コメントの変更"_s, focus);
}

DocumentEdit insertComment(const DocumentContent &content, int s, int c, const QString &line)
{
    if (!validSection(content, s) || c < 0 || c > content.sections[s].commentCount())
        return badIndex();
    if (const TextCheck check = checkCommentLine(line); !check.ok)
        return refused(check.problem, check.safeForm);
    DocumentContent after = content;
    DocumentSection &section = after.sections[s];
    const int at = c < section.commentCount() ? section.commentLine(c) : lineForHeading(section);
    section.insertLine(at, DocumentLine::fresh(line));
    EditFocus focus{s};
    // The new comment's number can therefore differ from c (1 in that example), so it is looked up
    // by its line, which the insertion left at the same place.
    for (int i = 0; i < section.commentCount(); ++i)
        if (section.commentLine(i) == at)
            focus.comment = i;
    return finish(content, std::move(after), s, u"コメントの追加"_s, focus);
}

DocumentEdit removeComment(const DocumentContent &content, int s, int c)
{
    if (!validSection(content, s) || c < 0 || c >= content.sections[s].commentCount())
        return badIndex();
    DocumentContent after = content;
    DocumentSection &section = after.sections[s];
    section.removeLine(section.commentLine(c));
    EditFocus focus{s};
    // The section has already been reindexed, so this is the count after the removal: the next
    // comment takes the focus, or the last one if there is no next.
    focus.comment = section.commentCount() == 0 ? -1 : std::min(c, section.commentCount() - 1);
    return finish(content, std::move(after), s, u"コメントの削除"_s, focus);
}

DocumentEdit insertSection(const DocumentContent &content, int at, const QString &title)
{
    if (at < 0 || at > content.sectionCount())
        return badIndex();
    if (const TextCheck check = checkHeadingText(title); !check.ok)
        return refused(check.problem, check.safeForm);
    QList<DocumentLine> lines;
    if (!title.isEmpty())
        lines.append(DocumentLine::fresh(u"="_s + title));
    // The terminator keeps the new section apart from the one behind it. When the section is added
    // at the end, normalizeSections gives the former last section its terminator if it had none.
    lines.append(DocumentLine::fresh(SectionTables::terminatorLine()));
    DocumentContent after = content;
    after.sections.insert(at, DocumentSection(std::move(lines)));
    return finish(content, std::move(after), at, u"セクションの追加"_s, {at});
}

DocumentEdit removeSection(const DocumentContent &content, int s)
{
    if (!validSection(content, s))
        return badIndex();
    DocumentContent after = content;
    after.sections.removeAt(s);
    // The section that moved up into the gap gets the focus, else the new last one, and -1 when
    // none is left.
    const int focus = after.sections.isEmpty() ? -1 : std::min(s, after.sectionCount() - 1);
    return finish(content, std::move(after), -1, u"%1の削除"_s.arg(sectionLabel(content, s)), {focus});
}

DocumentEdit moveSection(const DocumentContent &content, int s, int delta)
{
    if (!validSection(content, s) || (delta != -1 && delta != 1))
        return badIndex();
    const int to = s + delta;
    if (to < 0 || to >= content.sectionCount())
        return accepted(u"セクションの移動"_s, content, {s});
    DocumentContent after = content;
    after.sections.move(s, to);
    // The label names the section by its number before the move, the focus by its number after. A
    // last section without a terminator gets one in finish when it moves up.
    return finish(content, std::move(after), -1, u"%1の移動"_s.arg(sectionLabel(content, s)), {to});
}

// Turns pasted text into a list that insertItems can take; the texts are not checked here but
// there.
QStringList itemsFromPastedText(const QString &text)
{
    QStringList items;
    for (const SplitLine &line : splitTextLines(text)) {
        // Trimming only decides whether a line is blank; a line that is kept keeps its outer
        // blanks. A text of "a", an empty line and " b" gives the two items "a" and " b".
        if (!line.text.trimmed().isEmpty())
            items.append(line.text);
    }
    return items;
}

} // namespace DocumentEdits

} // namespace porukano
