#include "DataDocument.h"
#include "FindReplace.h"
#include "ShiftJisEncoder.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

DocumentContent contentOf(const QString &text)
{
    return DataDocument::fromBytes(text.toUtf8()).content();
}

// Hits in a form that compares whole: "section:field:item:start+length".
QStringList described(const QList<FindHit> &hits)
{
    QStringList out;
    for (const FindHit &hit : hits) {
        const char field = hit.field == FindField::Item ? 'I' : hit.field == FindField::Title ? 'T' : 'S';
        out << u"%1:%2:%3:%4+%5"_s.arg(hit.section)
                   .arg(QChar::fromLatin1(field))
                   .arg(hit.item)
                   .arg(hit.start)
                   .arg(hit.length);
    }
    return out;
}

QString plain(QString message)
{
    message.remove(QChar(0x2068));
    message.remove(QChar(0x2069));
    return message;
}

const QString kTwoSections = u"=朝の部\n@朝に\n朝\n朝朝\n夜\n*****\n=昼\n@で\n朝ごはん\n昼\n*****\n"_s;

} // namespace

class TestFindReplace : public QObject
{
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void hitListIsBounded();
    void contextIsBounded();
    void replaceAllIsOneEdit();
    void replaceKeepsOtherLinesBytes();
    void replacementsTheRulesRefuse_data();
    void replacementsTheRulesRefuse();
    void replaceOneHit();
    void staleHitIsRefused();
};

void TestFindReplace::find_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("headings");
    QTest::addColumn<bool>("widthInsensitive");
    QTest::addColumn<QStringList>("hits");

    QTest::newRow("items of every section")
        << kTwoSections << u"朝"_s << -1 << false << false
        << QStringList{u"0:I:0:0+1"_s, u"0:I:1:0+1"_s, u"0:I:1:1+1"_s, u"1:I:0:0+1"_s};
    QTest::newRow("titles and suffixes too") << kTwoSections << u"朝"_s << -1 << true << false
                                             << QStringList{u"0:T:-1:0+1"_s, u"0:S:-1:0+1"_s, u"0:I:0:0+1"_s,
                                                            u"0:I:1:0+1"_s,  u"0:I:1:1+1"_s,  u"1:I:0:0+1"_s};
    QTest::newRow("current section only")
        << kTwoSections << u"昼"_s << 1 << true << false << QStringList{u"1:T:-1:0+1"_s, u"1:I:1:0+1"_s};
    QTest::newRow("hits never overlap") << u"aaaaa\n"_s << u"aa"_s << -1 << false << false
                                        << QStringList{u"0:I:0:0+2"_s, u"0:I:0:2+2"_s};
    QTest::newRow("exact: full-width is another letter")
        << u"ａｂｃ\nabc\n"_s << u"ab"_s << -1 << false << false << QStringList{u"0:I:1:0+2"_s};
    QTest::newRow("width-insensitive: ａ is a")
        << u"ａｂｃ\nabc\n"_s << u"ab"_s << -1 << false << true << QStringList{u"0:I:0:0+2"_s, u"0:I:1:0+2"_s};
    QTest::newRow("width-insensitive: full-width query")
        << u"xabc\n"_s << u"ｂｃ"_s << -1 << false << true << QStringList{u"0:I:0:2+2"_s};
    // ｶﾞ is two letters that fold into one, ガ; the hit covers both.
    QTest::newRow("half-width kana with a voiced mark")
        << u"ｶﾞｯｺｳ\nxｶﾞy\n"_s << u"ガッ"_s << -1 << false << true << QStringList{u"0:I:0:0+3"_s};
    QTest::newRow("a hit inside a folded letter is none")
        << u"ｶﾞｯｺｳ\n"_s << u"カ"_s << -1 << false << true << QStringList{};
    QTest::newRow("folded letter then plain ones")
        << u"xｶﾞy\n"_s << u"ガy"_s << -1 << false << true << QStringList{u"0:I:0:1+3"_s};
    QTest::newRow("after a surrogate pair")
        << u"𠀋ａ\n"_s << u"a"_s << -1 << false << true << QStringList{u"0:I:0:2+1"_s};
    QTest::newRow("circled digit is a digit")
        << u"①2\n"_s << u"12"_s << -1 << false << true << QStringList{u"0:I:0:0+2"_s};
    QTest::newRow("empty query finds nothing") << kTwoSections << QString() << -1 << true << true << QStringList{};
}

void TestFindReplace::find()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(int, section);
    QFETCH(bool, headings);
    QFETCH(bool, widthInsensitive);
    QFETCH(QStringList, hits);

    FindQuery query;
    query.text = text;
    query.section = section;
    query.headings = headings;
    query.widthInsensitive = widthInsensitive;
    const DocumentContent content = contentOf(file);
    const FindResult result = findAll(content, query);
    QCOMPARE(described(result.hits), hits);
    QVERIFY(!result.truncated);
    // Each hit's span holds text that folds to the query.
    for (const FindHit &hit : result.hits) {
        const QString found = fieldText(content, hit).sliced(hit.start, hit.length);
        if (widthInsensitive)
            QCOMPARE(found.normalized(QString::NormalizationForm_KC), text.normalized(QString::NormalizationForm_KC));
        else
            QCOMPARE(found, text);
    }
}

void TestFindReplace::hitListIsBounded()
{
    const DocumentContent content = contentOf(u"a\na\naa\n"_s);
    FindQuery query;
    query.text = u"a"_s;
    FindResult result = findAll(content, query, 3);
    QCOMPARE(described(result.hits), (QStringList{u"0:I:0:0+1"_s, u"0:I:1:0+1"_s, u"0:I:2:0+1"_s}));
    QVERIFY(result.truncated);
    result = findAll(content, query, 4);
    QCOMPARE(result.hits.size(), 4);
    QVERIFY(!result.truncated);
}

void TestFindReplace::contextIsBounded()
{
    // A long item with a surrogate pair where the context is cut.
    const QString before = u"x"_s.repeated(1000) + u"𠀋"_s + u"y"_s.repeated(19);
    const QString item = before + u"HIT"_s + u"z"_s.repeated(19) + u"𠀋"_s + u"w"_s.repeated(1000);
    const DocumentContent content = contentOf(item + u"\n"_s);
    FindQuery query;
    query.text = u"HIT"_s;
    const FindResult result = findAll(content, query);
    QCOMPARE(result.hits.size(), 1);
    const HitContext context = hitContext(content, result.hits.front(), 20, 40);
    // The 20 units before the hit would begin with half of the pair.
    QCOMPARE(context.before, u"…"_s + u"y"_s.repeated(19));
    QCOMPARE(context.match, u"HIT"_s);
    QCOMPARE(context.after, u"z"_s.repeated(19) + u"…"_s);

    const HitContext whole = hitContext(contentOf(u"abHITcd\n"_s), {0, FindField::Item, 0, 2, 3});
    QCOMPARE(whole.before, u"ab"_s);
    QCOMPARE(whole.match, u"HIT"_s);
    QCOMPARE(whole.after, u"cd"_s);

    const HitContext longMatch = hitContext(content, {0, FindField::Item, 0, 0, item.size()}, 20, 40);
    QCOMPARE(longMatch.before, QString());
    QCOMPARE(longMatch.match, u"x"_s.repeated(40) + u"…"_s);
    QCOMPARE(longMatch.after, QString());
}

void TestFindReplace::replaceAllIsOneEdit()
{
    const DocumentContent content = contentOf(kTwoSections);
    FindQuery query;
    query.text = u"朝"_s;
    query.headings = true;
    const DocumentEdit edit = replaceAll(content, query, u"夕"_s, TextEncoding::Utf8);
    QVERIFY2(edit.ok, qPrintable(edit.problem));
    QVERIFY(edit.changed);
    QCOMPARE(edit.after.sections[0].title(), u"夕の部"_s);
    QCOMPARE(edit.after.sections[0].suffix(), u"夕に"_s);
    QCOMPARE(edit.after.sections[0].items(), (QStringList{u"夕"_s, u"夕夕"_s, u"夜"_s}));
    QCOMPARE(edit.after.sections[1].items(), (QStringList{u"夕ごはん"_s, u"昼"_s}));
    QCOMPARE(plain(edit.label), u"「朝」を「夕」に置換（6 か所）"_s);
    QCOMPARE(edit.focus.section, 0);
    // The content it started from is untouched: undo keeps it as it was.
    QCOMPARE(content, contentOf(kTwoSections));

    query.section = 1;
    query.headings = false;
    const DocumentEdit one = replaceAll(content, query, u"夕"_s, TextEncoding::Utf8);
    QCOMPARE(one.after.sections[0], content.sections[0]);
    QCOMPARE(one.after.sections[1].items(), (QStringList{u"夕ごはん"_s, u"昼"_s}));

    query.text = u"見つからない"_s;
    const DocumentEdit none = replaceAll(content, query, u"夕"_s, TextEncoding::Utf8);
    QVERIFY(none.ok);
    QVERIFY(!none.changed);
}

void TestFindReplace::replaceKeepsOtherLinesBytes()
{
    // A Shift_JIS file with CR LF: the lines the replacement does not touch
    // keep their bytes, the changed one is written in the file's own form.
    const QString text = u"=いつ\r\n朝\r\n夜\r\n*****\r\n"_s;
    const QByteArray bytes = encodeShiftJis(text).value();
    DataDocument document = DataDocument::fromBytes(bytes);
    FindQuery query;
    query.text = u"夜"_s;
    const DocumentEdit edit = replaceAll(document.content(), query, u"昼"_s, TextEncoding::ShiftJis);
    QVERIFY(edit.ok);
    document.setContent(edit.after);
    const DataDocument::Encoded encoded = document.encode();
    QVERIFY(encoded.ok);
    QCOMPARE(encoded.bytes, encodeShiftJis(u"=いつ\r\n朝\r\n昼\r\n*****\r\n"_s).value());
}

void TestFindReplace::replacementsTheRulesRefuse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("headings");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("problemHolds");

    QTest::newRow("item becomes a terminator")
        << u"ok\n*****x\n"_s << u"x"_s << QString() << false << TextEncoding::Utf8 << u"セクションの区切り"_s;
    QTest::newRow("item becomes a comment")
        << u"ok\nab\n"_s << u"a"_s << u";"_s << false << TextEncoding::Utf8 << u"コメントになり"_s;
    QTest::newRow("item becomes empty") << u"ok\nab\n"_s << u"ab"_s << QString() << false << TextEncoding::Utf8
                                        << u"空の項目"_s;
    QTest::newRow("line break in an item")
        << u"ok\nab\n"_s << u"a"_s << u"1\n2"_s << false << TextEncoding::Utf8 << u"改行できません"_s;
    QTest::newRow("line break in a title")
        << u"=ab\nok\n"_s << u"a"_s << u"1\n2"_s << true << TextEncoding::Utf8 << u"改行できません"_s;
    QTest::newRow("not in shift_jis") << u"ok\n波a\n"_s << u"a"_s << u"\u301C"_s << false << TextEncoding::ShiftJis
                                      << u"Shift_JIS で書けない文字"_s;
}

void TestFindReplace::replacementsTheRulesRefuse()
{
    QFETCH(QString, file);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(bool, headings);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, problemHolds);

    const DocumentContent content = contentOf(file);
    FindQuery query;
    query.text = find;
    query.headings = headings;
    const DocumentEdit all = replaceAll(content, query, replacement, encoding);
    QVERIFY(!all.ok);
    QVERIFY2(all.problem.contains(problemHolds), qPrintable(all.problem));
    QVERIFY2(all.problem.contains(u"何も置換しませんでした"_s), qPrintable(all.problem));

    const FindResult hits = findAll(content, query);
    QVERIFY(!hits.hits.isEmpty());
    const DocumentEdit one = replaceHit(content, query, hits.hits.last(), replacement, encoding);
    QVERIFY(!one.ok);
    QVERIFY2(one.problem.contains(problemHolds), qPrintable(one.problem));
}

void TestFindReplace::replaceOneHit()
{
    const DocumentContent content = contentOf(u"=ｶﾞｯｺｳの部\nｶﾞｯｺｳ\nがっこう\n*****\n"_s);
    FindQuery query;
    query.text = u"ガッコウ"_s;
    query.headings = true;
    query.widthInsensitive = true;
    const FindResult found = findAll(content, query);
    QCOMPARE(described(found.hits), (QStringList{u"0:T:-1:0+5"_s, u"0:I:0:0+5"_s}));

    const DocumentEdit item = replaceHit(content, query, found.hits[1], u"学校"_s, TextEncoding::ShiftJis);
    QVERIFY2(item.ok, qPrintable(item.problem));
    QCOMPARE(item.after.sections[0].items(), (QStringList{u"学校"_s, u"がっこう"_s}));
    QCOMPARE(item.after.sections[0].title(), u"ｶﾞｯｺｳの部"_s);
    QCOMPARE(item.focus.item, 0);

    const DocumentEdit title = replaceHit(content, query, found.hits[0], u"学校"_s, TextEncoding::ShiftJis);
    QVERIFY(title.ok);
    QCOMPARE(title.after.sections[0].title(), u"学校の部"_s);
    QCOMPARE(title.after.sections[0].items(), content.sections[0].items());

    // The wave dash of Linux input methods is offered as Shift_JIS's own.
    const DocumentEdit wave = replaceHit(content, query, found.hits[1], u"波\u301C"_s, TextEncoding::ShiftJis);
    QVERIFY(!wave.ok);
    QCOMPARE(wave.safeForm, u"波\uFF5E"_s);
}

void TestFindReplace::staleHitIsRefused()
{
    const DocumentContent content = contentOf(u"朝ごはん\n夜\n"_s);
    FindQuery query;
    query.text = u"ごはん"_s;
    const FindHit hit = findAll(content, query).hits.value(0);
    QCOMPARE(hit.start, 1);
    const DocumentContent changed = contentOf(u"朝\n夜\n"_s);
    for (const DocumentContent &in : {changed, contentOf(u"x\n"_s)}) {
        const DocumentEdit edit = replaceHit(in, query, hit, u"パン"_s, TextEncoding::Utf8);
        QVERIFY(!edit.ok);
        QVERIFY(edit.problem.contains(u"もう一度検索"_s));
    }
    FindHit outside = hit;
    outside.item = 5;
    QVERIFY(!replaceHit(content, query, outside, u"パン"_s, TextEncoding::Utf8).ok);
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestFindReplace)
#include "tst_findreplace.moc"
