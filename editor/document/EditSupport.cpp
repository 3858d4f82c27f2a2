#include "EditSupport.h"

#include "ItemEdits.h"
#include "SectionTables.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano::EditSupport {

namespace {

// An edit may not take a section past the line counter's limit, nor the
// file past its number of sections; a file that is already past them (as
// read) may still be made smaller.
QString limitProblem(const DocumentContent &before, const DocumentContent &after, int s)
{
    if (after.sectionCount() > SectionTables::MaxSections && after.sectionCount() > before.sectionCount()) {
        return u"セクションは %1 個までです。これより多いと、ゲームがファイルを読み込めません。"_s.arg(
            SectionTables::MaxSections);
    }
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

} // namespace

bool validSection(const DocumentContent &content, int s)
{
    return s >= 0 && s < content.sectionCount();
}

DocumentEdit refused(QString problem, QString safeForm)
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

DocumentEdit accepted(QString label, DocumentContent after, EditFocus focus, bool changed)
{
    DocumentEdit edit;
    edit.ok = true;
    edit.changed = changed;
    edit.label = std::move(label);
    edit.after = std::move(after);
    edit.focus = std::move(focus);
    return edit;
}

DocumentEdit finish(const DocumentContent &before, DocumentContent after, int s, QString label, EditFocus focus)
{
    normalizeSections(after);
    if (const QString problem = limitProblem(before, after, s); !problem.isEmpty())
        return refused(problem);
    const bool changed = !(after == before);
    return accepted(std::move(label), std::move(after), std::move(focus), changed);
}

int lineForItem(const DocumentSection &section, int k)
{
    if (k < section.itemCount())
        return section.itemLine(k);
    if (section.itemCount() > 0)
        return section.itemLine(section.itemCount() - 1) + 1;
    const int n = static_cast<int>(section.lines().size());
    return section.isTerminated() ? n - 1 : n;
}

int lineForHeading(const DocumentSection &section)
{
    const QList<DocumentLine> &lines = section.lines();
    int at = 0;
    while (at < lines.size() && lines[at].role == LineRole::Comment)
        ++at;
    return at;
}

bool normalizeItemSet(QList<int> &ks, int n)
{
    std::sort(ks.begin(), ks.end());
    ks.erase(std::unique(ks.begin(), ks.end()), ks.end());
    return ks.isEmpty() || (ks.front() >= 0 && ks.back() < n);
}

QString labelQuote(const QString &text)
{
    constexpr int shown = 20;
    return shortQuote(text, shown);
}

QString itemsNamed(const DocumentSection &section, const QList<int> &ks)
{
    return ks.size() == 1 ? u"項目「%1」"_s.arg(labelQuote(section.item(ks.front()))) : u"項目 %1 個"_s.arg(ks.size());
}

void reorderItems(DocumentSection &section, const QList<int> &order)
{
    QList<DocumentLine> lines = section.lines();
    const QList<DocumentLine> &old = section.lines();
    for (int k = 0; k < order.size(); ++k)
        lines[section.itemLine(k)] = old[section.itemLine(order[k])];
    section.replaceLines(std::move(lines));
}

} // namespace porukano::EditSupport
