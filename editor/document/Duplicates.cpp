#include "Duplicates.h"

#include "LookAlike.h"

#include <QSet>

#include <algorithm>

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

DuplicateReport findDuplicates(const DocumentContent &content, const QList<int> &dealt, PlainFormCache *cache)
{
    PlainFormCache local;
    PlainFormCache &plain = cache ? *cache : local;
    QSet<int> dealtSet;
    for (int s : dealt)
        if (s >= 0 && s < content.sectionCount())
            dealtSet.insert(s);

    DuplicateReport report;
    // The first place of each plain form in a dealt section, over all of them.
    QHash<QString, std::pair<int, int>> inDealt;
    for (int s = 0; s < content.sectionCount(); ++s) {
        const DocumentSection &section = content.sections[s];
        const bool isDealt = dealtSet.contains(s);
        QHash<QString, int> firstInSection;
        firstInSection.reserve(section.itemCount());
        for (int k = 0; k < section.itemCount(); ++k) {
            const QString key = plain.plainForm(section.item(k));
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
