#include "ReportWarning.h"

#include "ReelGame.h"
#include "SectionTables.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

QString sectionName(int section, const QString &title)
{
    // Followed directly by a particle: a blank after a number, none after 」.
    if (title.isEmpty())
        return u"セクション %1 "_s.arg(section);
    return u"セクション %1「%2」"_s.arg(QString::number(section), title);
}

QString kindName(QChar first)
{
    switch (first.unicode()) {
    case u';':
        return u"コメント"_s;
    case u'@':
        return u"接尾語"_s;
    default:
        return u"タイトル"_s;
    }
}

// The plain character that a line of the given kind begins with, and its
// full-width look-alike, for the item's first letter that is not a blank.
QChar plainKindOf(const QString &text)
{
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        const QString plain = QString(c).normalized(QString::NormalizationForm_KC);
        return plain.size() == 1 ? plain.front() : QChar();
    }
    return {};
}

} // namespace

QString ReportWarning::message() const
{
    // Text from the file goes in with the many-argument arg() only: a later
    // arg() would take a "%1" in a title or item for its own place.
    const QString where = sectionName(section, title);
    const QString itemRef = u"%1の項目 %2「%3」"_s.arg(where, QString::number(item), text);
    switch (kind) {
    case Kind::NoItems:
        return u"%1には項目がありません。その段には「%2」と出ます。"_s.arg(where, SectionTables::noDataText());
    case Kind::NoTitle:
        return u"%1にはタイトル行（「=」で始まる行）がありません。その段のタイトルは空になります。"_s.arg(where);
    case Kind::NeverDealt:
        return u"%1から後の [ENABLED] の行のないセクション %2 個は配られません。ゲームが使うのは最初の %3 個だけです。"_s
            .arg(where, QString::number(count), QString::number(ReelGame::ReelCount));
    case Kind::BlankedTerminator:
        return u"%1は前後に空白があるので、区切りの行（*****）になりません。"_s.arg(itemRef);
    case Kind::WideTerminator:
        return u"%1は全角の文字を含むので、区切りの行（*****）になりません。区切りは半角の「*****」だけの行です。"_s
            .arg(itemRef);
    case Kind::BlankedMarker:
        return u"%1は前後に空白があるので、[ENABLED] の行になりません。"_s.arg(itemRef);
    case Kind::WideMarker:
        return u"%1は全角の文字を含むので、[ENABLED] の行になりません。半角で書いてください。"_s.arg(itemRef);
    case Kind::BlankBeforeKind: {
        const QChar first = plainKindOf(text);
        return u"%1は先頭に空白があるので、%2の行になりません。%2の行は 1 文字目を「%3」にします。"_s.arg(
            itemRef, kindName(first), QString(first));
    }
    case Kind::WideKind: {
        const QChar first = plainKindOf(text);
        return u"%1は全角の「%2」で始まるので、%3の行になりません。%3の行は半角の「%4」で始めます。"_s.arg(
            itemRef, text.left(1), kindName(first), QString(first));
    }
    case Kind::Undecodable:
        return u"%1に読み取れない文字（�）があります。ファイルの文字コードを確かめてください。"_s.arg(where);
    case Kind::SectionLimit:
        return u"セクションが上限の %1 個あります。このあとに行を 1 行でも足すと、ファイルを読み込めなくなります。"_s
            .arg(SectionTables::MaxSections);
    case Kind::LineLimit:
        return u"%1は項目が %2 個あり、1 セクションの行数の上限 32767 に達しています。これ以上行を足すと、ファイルを読み込めなくなります。"_s
            .arg(where, QString::number(count));
    case Kind::MoreItemWarnings:
        return u"ほかに項目についての同じような警告が %1 件あります。"_s.arg(count);
    }
    return {};
}

} // namespace porukano
