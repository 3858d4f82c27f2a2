#include "ItemRules.h"

#include "DataFileFormat.h"
#include "DocumentContent.h"
#include "SectionTables.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Line breaks, which would cut the text into several lines, become blanks.
QString withoutLineBreaks(const QString &text)
{
    QString joined = text;
    joined.replace(u"\r\n"_s, u" "_s);
    joined.replace(u'\r', u' ');
    joined.replace(u'\n', u' ');
    return joined;
}

TextCheck refused(QString problem, QString safeForm)
{
    return {false, std::move(problem), std::move(safeForm)};
}

// The closest safe form of a text that a check has already been run on.
QString safeFormOf(const TextCheck &check, const QString &text)
{
    return check.ok ? text : check.safeForm;
}

} // namespace

TextCheck checkItemText(const QString &text)
{
    if (hasLineBreak(text)) {
        const QString joined = withoutLineBreaks(text);
        return refused(u"項目の中では改行できません。改行のところで行が分かれてしまいます。"
                       u"いくつもの項目にするには、1 行に 1 つずつ貼り付けてください。"_s,
                       safeFormOf(checkItemText(joined), joined));
    }
    switch (roleOfLine(text)) {
    case LineRole::Item:
        return {};
    case LineRole::Terminator:
        return refused(u"「*****」だけの行はセクションの区切りになり、項目になりません。"_s, u"＊＊＊＊＊"_s);
    case LineRole::Comment:
        if (text.isEmpty())
            return refused(u"空の項目は書けません。空の行はコメントとして読まれ、項目になりません。"
                           u"要らない項目は削除してください。"_s,
                           QString());
        return refused(u"「;」で始まる行はコメントになり、項目になりません。"_s, u"；"_s + text.sliced(1));
    case LineRole::Marker:
        return refused(u"「%1」の行はセクションを配らない印になり、項目になりません。"
                       u"印は「使わない」で付けます。"_s.arg(text),
                       u"［"_s + text.sliced(1, text.size() - 2) + u"］"_s);
    case LineRole::Suffix:
        return refused(u"「@」で始まる行は接尾語の行になり、項目になりません。接尾語は「接尾語」の欄に書きます。"_s,
                       u"＠"_s + text.sliced(1));
    case LineRole::Title:
        return refused(u"「=」で始まる行はタイトル行になり、項目になりません。タイトルは「タイトル」の欄に書きます。"_s,
                       u"＝"_s + text.sliced(1));
    }
    return {};
}

TextCheck checkHeadingText(const QString &text)
{
    if (hasLineBreak(text))
        return refused(u"タイトルと接尾語の中では改行できません。"_s, withoutLineBreaks(text));
    return {};
}

TextCheck checkCommentLine(const QString &line)
{
    if (hasLineBreak(line)) {
        const QString joined = withoutLineBreaks(line);
        return refused(u"コメントの中では改行できません。"_s, safeFormOf(checkCommentLine(joined), joined));
    }
    if (roleOfLine(line) == LineRole::Comment)
        return {};
    return refused(u"コメントの行は「;」で始めます（何も書かない空の行もコメントです）。"_s, u";"_s + line);
}

TextCheck checkEncodable(const QString &text, TextEncoding encoding)
{
    const QString character = firstUnencodable(encoding, text);
    if (character.isEmpty())
        return {};
    QString problem = u"「%1」は %2 で書けない文字です。その文字を消すか、ほかの文字に換えてください。"_s.arg(
        character, describeEncoding(encoding));
    const QString lookAlike = encodableLookAlike(encoding, text);
    if (encoding == TextEncoding::ShiftJis)
        problem += u"名前を付けて保存で UTF-8 を選べば、そのままでも書けます。"_s;
    return refused(std::move(problem), lookAlike);
}

TextCheck checkItemInFile(const QString &text, std::optional<TextEncoding> encoding)
{
    const TextCheck rules = checkItemText(text);
    if (!rules.ok || !encoding)
        return rules;
    return checkEncodable(text, *encoding);
}

} // namespace porukano
