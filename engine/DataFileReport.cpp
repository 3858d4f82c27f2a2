/*
 * Turns a loaded data file into a verdict for its author. Each entry point loads its input into
 * the report's own tables, while the loader notes suspicious places in a LoadFacts that lives only
 * for that call. finish() then deals the sections as a game would, keeps either the deal or an
 * error, and has the warnings collected from the tables, the deal and those facts. The deal has to
 * come first, since some warnings depend on it.
 */
#include "DataFileReport.h"

#include "LookAlike.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QString kTerminator = SectionTables::terminatorLine();
const QString kMarker = SectionTables::markerLine();

// An item line that looks as if it was meant to be another kind of line. The
// loader has already ruled out every item whose first letter cannot begin
// such a line (mayLookLikeAnotherKind); this closer look is for the few left.
std::optional<ReportWarning::Kind> misleadingItem(const QString &item)
{
    using Kind = ReportWarning::Kind;
    const QString trimmed = item.trimmed();
    const QString plain = plainForm(item);
    // "＊＊＊＊＊" becomes "*****" only through NFKC, so it is wide; " *****" already matches once
    // trimmed, so it is merely blanked.
    if (plain == kTerminator)
        return trimmed == kTerminator ? Kind::BlankedTerminator : Kind::WideTerminator;
    if (plain.size() == kMarker.size() && plain.toUpper() == kMarker)
        return trimmed.toUpper() == kMarker ? Kind::BlankedMarker : Kind::WideMarker;
    // front() below needs at least one character.
    if (trimmed.isEmpty())
        return std::nullopt;
    // Only a form that is exactly one of these letters counts: "；" gives ";", but "⩵" gives "=="
    // and is let through.
    const QString first = QString(trimmed.front()).normalized(QString::NormalizationForm_KC);
    if (first != u";"_s && first != u"@"_s && first != u"="_s)
        return std::nullopt;
    if (!item.front().isSpace())
        return Kind::WideKind; // the line itself would have been that kind otherwise
    return Kind::BlankBeforeKind;
}

} // namespace

DataFileReport DataFileReport::inspect(const QString &path)
{
    DataFileReport report;
    report.m_path = path;
    LoadFacts facts;
    report.m_load = ReadSections(path, report.m_tables, &facts);
    report.finish(facts);
    return report;
}

DataFileReport DataFileReport::inspectBytes(QByteArrayView bytes, const QString &displayName)
{
    DataFileReport report;
    report.m_path = displayName;
    LoadFacts facts;
    report.m_load = ReadSectionsFromBytes(bytes, report.m_tables, &facts);
    report.finish(facts);
    return report;
}

DataFileReport DataFileReport::inspectDecoded(DecodedText decoded, const QString &displayName)
{
    DataFileReport report;
    report.m_path = displayName;
    LoadFacts facts;
    report.m_load = ReadSectionsFromDecoded(std::move(decoded), report.m_tables, &facts);
    report.finish(facts);
    return report;
}

void DataFileReport::finish(const LoadFacts &facts)
{
    // A failed load leaves the deal and the warnings empty.
    if (!m_load.ok) {
        m_error = m_load.reason;
        return;
    }
    const DealtSections dealt = dealSections(m_tables);
    if (dealt.complete())
        m_deal = QList<int>(dealt.sections.begin(), dealt.sections.end());
    else
        m_error = dealProblem(m_tables);
    // Warnings are collected even when the deal fails, so the author sees them beside the error.
    collectWarnings(facts);
}

void DataFileReport::collectWarnings(const LoadFacts &facts)
{
    if (m_tables.sectionCount() == SectionTables::MaxSections)
        m_warnings << ReportWarning(ReportWarning::Kind::SectionLimit);
    collectDealWarnings();
    collectSectionWarnings(facts);
}

void DataFileReport::collectDealWarnings()
{
    using Kind = ReportWarning::Kind;
    const SectionTables &t = m_tables;
    for (const int s : std::as_const(m_deal)) {
        if (t.rowTitle(s).isEmpty())
            m_warnings << ReportWarning(Kind::NoTitle, s);
        if (t.itemCount(s) == 0)
            m_warnings << ReportWarning(Kind::NoItems, s, 0, 0, t.rowTitle(s));
    }
    // An incomplete deal is stored as an empty list, on which last() below must not be called.
    if (m_deal.size() != ReelGame::ReelCount)
        return;
    int firstUnused = 0;
    int unused = 0;
    // Sections are dealt in ascending order, so the unused ones all follow the last dealt. With 1,
    // 2, 4 and 5 dealt and 6 and 7 dealable, one warning names 6 and counts 2.
    for (int s = m_deal.last() + 1; s <= t.sectionCount(); ++s) {
        if (!t.isDealt(s))
            continue;
        if (unused++ == 0)
            firstUnused = s;
    }
    if (unused > 0)
        m_warnings << ReportWarning(Kind::NeverDealt, firstUnused, 0, unused, t.rowTitle(firstUnused));
}

// Section by section, in file order: its look-alike items, then undecodable
// text, then the line limit. Only what the loader noted is looked at.
void DataFileReport::collectSectionWarnings(const LoadFacts &facts)
{
    using Kind = ReportWarning::Kind;
    const SectionTables &t = m_tables;
    // Both cursors only move forward beside s, which relies on the facts being in section order;
    // an entry for an earlier section would stall its cursor and hide the rest.
    auto candidate = facts.lookAlikeCandidates.cbegin();
    auto undecodable = facts.undecodableSections.cbegin();
    int itemWarnings = 0;
    for (int s = 1; s <= t.sectionCount(); ++s) {
        const QString title = t.rowTitle(s);
        for (; candidate != facts.lookAlikeCandidates.cend() && candidate->section == s; ++candidate) {
            const QString item = t.itemText(s, candidate->item);
            if (const auto kind = misleadingItem(item)) {
                // Counting goes on past the limit, so that 53 findings give 50 warnings and a
                // closing one for the other 3.
                if (itemWarnings++ < MaxItemWarnings)
                    m_warnings << ReportWarning(*kind, s, candidate->item, 0, title, item);
            }
        }
        if (undecodable != facts.undecodableSections.cend() && *undecodable == s) {
            m_warnings << ReportWarning(Kind::Undecodable, s, 0, 0, title);
            ++undecodable;
        }
        // The warning already comes at MaxLineCounter - 1 items.
        if (t.itemCount(s) + 1 >= SectionTables::MaxLineCounter)
            m_warnings << ReportWarning(Kind::LineLimit, s, 0, t.itemCount(s), title);
    }
    if (itemWarnings > MaxItemWarnings)
        m_warnings << ReportWarning(Kind::MoreItemWarnings, 0, 0, itemWarnings - MaxItemWarnings);
}

} // namespace porukano
