#include "SectionEdits.h"

#include "EditSupport.h"
#include "ItemRules.h"
#include "SectionTables.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano::DocumentEdits {

using namespace EditSupport;

namespace {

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
    if (has && current == text && !text.isEmpty())
        return accepted(label, content, {s});
    if (text.isEmpty()) {
        // An empty title line and none at all read the same; leaving none is
        // what the player asked for, and it takes every dead line with it.
        QList<DocumentLine> lines = section.lines();
        lines.removeIf([role](const DocumentLine &line) { return line.role == role; });
        section.replaceLines(std::move(lines));
    } else if (has) {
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
        QList<DocumentLine> lines = section.lines();
        lines.removeIf([](const DocumentLine &line) { return line.role == LineRole::Marker; });
        section.replaceLines(std::move(lines));
    }
    return finish(content, std::move(after), s, label, {s});
}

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
    return finish(content, std::move(after), -1, u"%1の移動"_s.arg(sectionLabel(content, s)), {to});
}

} // namespace porukano::DocumentEdits
