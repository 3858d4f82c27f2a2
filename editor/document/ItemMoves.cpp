#include "ItemMoves.h"

#include "EditSupport.h"

#include <QSet>

#include <algorithm>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace porukano::DocumentEdits {

using namespace EditSupport;

DocumentEdit moveItem(const DocumentContent &content, int s, int k, int delta)
{
    if (!validSection(content, s))
        return badIndex();
    const DocumentSection &before = content.sections[s];
    const int to = k + delta;
    if (k < 0 || k >= before.itemCount() || (delta != -1 && delta != 1))
        return badIndex();
    if (to < 0 || to >= before.itemCount())
        return accepted(u"項目の移動"_s, content, {s, k});
    QList<int> order(before.itemCount());
    std::iota(order.begin(), order.end(), 0);
    std::swap(order[k], order[to]);
    DocumentContent after = content;
    reorderItems(after.sections[s], order);
    return finish(content, std::move(after), s, itemsNamed(before, {k}) + u"の移動"_s, {s, to});
}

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
        for (int i = 1; i < n; ++i)
            if (chosen[order[i]] && !chosen[order[i - 1]])
                std::swap(order[i], order[i - 1]);
    } else {
        for (int i = n - 2; i >= 0; --i)
            if (chosen[order[i]] && !chosen[order[i + 1]])
                std::swap(order[i], order[i + 1]);
    }
    EditFocus focus{s};
    for (int i = 0; i < n; ++i)
        if (chosen[order[i]])
            focus.items.append(i);
    focus.item = focus.items.isEmpty() ? -1 : focus.items.front();
    DocumentContent after = content;
    reorderItems(after.sections[s], order);
    return finish(content, std::move(after), s, itemsNamed(before, ks) + u"の移動"_s, focus);
}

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
    int at = 0;
    for (int k = 0; k < n; ++k) {
        if (chosen[k])
            continue;
        if (k < row)
            ++at;
        order.append(k);
    }
    order.insert(at, ks.size(), 0);
    std::copy(ks.begin(), ks.end(), order.begin() + at);
    EditFocus focus{s, ks.isEmpty() ? -1 : at};
    for (int i = 0; i < ks.size(); ++i)
        focus.items.append(at + i);
    if (ks.isEmpty())
        return accepted(u"項目の移動"_s, content, focus);
    DocumentContent after = content;
    reorderItems(after.sections[s], order);
    return finish(content, std::move(after), s, itemsNamed(before, ks) + u"の移動"_s, focus);
}

DocumentEdit moveItemsToSection(const DocumentContent &content, int s, QList<int> ks, int to)
{
    if (!validSection(content, s) || !validSection(content, to))
        return badIndex();
    const DocumentSection &from = content.sections[s];
    if (!normalizeItemSet(ks, from.itemCount()))
        return badIndex();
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
    after.sections[s].replaceLines(std::move(kept));
    DocumentSection &target = after.sections[to];
    const int first = target.itemCount();
    QList<DocumentLine> lines = target.lines();
    const int at = lineForItem(target, first);
    lines.insert(at, moved.size(), DocumentLine());
    std::move(moved.begin(), moved.end(), lines.begin() + at);
    target.replaceLines(std::move(lines));

    EditFocus focus{to, first};
    for (int i = 0; i < ks.size(); ++i)
        focus.items.append(first + i);
    const QString label = u"%1を%2へ移動"_s.arg(itemsNamed(from, ks), sectionLabel(content, to));
    return finish(content, std::move(after), to, label, focus);
}

} // namespace porukano::DocumentEdits
