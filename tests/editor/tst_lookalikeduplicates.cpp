// Items that stand twice once made plain (NFKC, blanks at the ends left
// out), found without making every long item plain: the result is the one a
// comparison of every item's whole plain form gives.

#include "DocumentContent.h"
#include "Duplicates.h"
#include "LookAlike.h"

#include <QRandomGenerator>
#include <QTest>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

DocumentContent contentOf(const QList<QStringList> &sections)
{
    QList<SplitLine> lines;
    for (const QStringList &items : sections) {
        for (const QString &item : items)
            lines.append({item, LineEnd::Lf});
        lines.append({u"*****"_s, LineEnd::Lf});
    }
    return contentFromLines(lines);
}

// Every section dealt.
QList<int> allOf(const DocumentContent &content)
{
    QList<int> dealt;
    for (int s = 0; s < content.sectionCount(); ++s)
        dealt << s;
    return dealt;
}

// What the report says, in a form a failure shows plainly.
QStringList described(const DuplicateReport &report)
{
    QStringList out;
    for (const DuplicateReport::Repeat &r : report.repeats)
        out << u"repeat %1:%2=%3"_s.arg(r.section).arg(r.item).arg(r.first);
    for (const DuplicateReport::Shared &r : report.shared)
        out << u"shared %1:%2=%3:%4"_s.arg(r.section).arg(r.item).arg(r.otherSection).arg(r.otherItem);
    return out;
}

// The same found the plain way: every item made plain whole and compared
// with each earlier one.
QStringList byWholePlainForms(const DocumentContent &content)
{
    QStringList repeats, shared;
    QList<QStringList> plains;
    for (const DocumentSection &section : content.sections) {
        QStringList forms;
        for (int k = 0; k < section.itemCount(); ++k)
            forms << plainForm(section.item(k));
        plains << forms;
    }
    for (int s = 0; s < plains.size(); ++s) {
        for (int k = 0; k < plains[s].size(); ++k) {
            const int first = int(plains[s].indexOf(plains[s][k]));
            if (first < k) {
                repeats << u"repeat %1:%2=%3"_s.arg(s).arg(k).arg(first);
                continue;
            }
            for (int t = 0; t < s; ++t) {
                if (const int other = int(plains[t].indexOf(plains[s][k])); other >= 0) {
                    shared << u"shared %1:%2=%3:%4"_s.arg(s).arg(k).arg(t).arg(other);
                    break;
                }
            }
        }
    }
    return repeats + shared;
}

QString times(const QString &text, int n)
{
    return text.repeated(n);
}

} // namespace

class TestLookAlikeDuplicates : public QObject
{
    Q_OBJECT

private slots:
    void sameOnceMadePlain_data();
    void sameOnceMadePlain();
    void asWholePlainFormsOfVariants();
};

void TestLookAlikeDuplicates::sameOnceMadePlain_data()
{
    QTest::addColumn<QList<QStringList>>("sections");
    QTest::addColumn<QStringList>("expected");

    const QString kanji = times(u"長"_s, 2000);
    const QString wideLong = times(u"ａ長"_s, 1000);
    const QString narrowLong = times(u"a長"_s, 1000);

    QTest::newRow("wide and narrow letters") << QList<QStringList>{{u"ａ"_s, u"a"_s}} << QStringList{u"repeat 0:1=0"_s};
    QTest::newRow("wide and narrow kana") << QList<QStringList>{{u"カ"_s, u"ｶ"_s}} << QStringList{u"repeat 0:1=0"_s};
    QTest::newRow("composed and decomposed")
        << QList<QStringList>{{u"が"_s, u"か\u3099"_s, u"ｶﾞ"_s}} << QStringList{u"repeat 0:1=0"_s};
    QTest::newRow("half-width voiced kana and the wide form")
        << QList<QStringList>{{u"ｶﾞ"_s, u"ガ"_s}} << QStringList{u"repeat 0:1=0"_s};
    QTest::newRow("blanks at the ends") << QList<QStringList>{{u"　朝 "_s, u"朝"_s, u"朝 夜"_s}}
                                        << QStringList{u"repeat 0:1=0"_s};
    QTest::newRow("long items equal only once plain")
        << QList<QStringList>{{wideLong, u"朝"_s, narrowLong}} << QStringList{u"repeat 0:2=0"_s};
    QTest::newRow("long items with the same ends and another middle")
        << QList<QStringList>{{times(u"長"_s, 100) + u"朝"_s + kanji, times(u"長"_s, 100) + u"夜"_s + kanji}}
        << QStringList{};
    QTest::newRow("long items with the same ends and another length")
        << QList<QStringList>{{kanji, kanji + u"長"_s}} << QStringList{};
    QTest::newRow("a combining mark just behind the first split")
        << QList<QStringList>{{times(u"長"_s, 64) + u"a\u0300"_s + kanji, times(u"長"_s, 64) + u"à"_s + kanji}}
        << QStringList{u"repeat 0:1=0"_s};
    QTest::newRow("a combining mark at the very end")
        << QList<QStringList>{{kanji + u"a\u0300"_s, kanji + u"à"_s, kanji + u"a"_s}} << QStringList{u"repeat 0:1=0"_s};
    QTest::newRow("a long item with wide blanks at its ends")
        << QList<QStringList>{{u"\u3000 "_s + kanji + u"\u3000"_s, kanji}} << QStringList{u"repeat 0:1=0"_s};
    QTest::newRow("a long item the same as a short one once plain")
        << QList<QStringList>{{times(u"ｶﾞ"_s, 150) + times(u"長"_s, 600) + times(u"ｶﾞ"_s, 150),
                               times(u"ガ"_s, 150) + times(u"長"_s, 600) + times(u"ガ"_s, 150)}}
        << QStringList{u"repeat 0:1=0"_s};
    QTest::newRow("a long item with no letter to split before")
        << QList<QStringList>{{times(u"ｶﾞ"_s, 1000), times(u"ガ"_s, 1000)}} << QStringList{u"repeat 0:1=0"_s};
    QTest::newRow("long items in two dealt sections")
        << QList<QStringList>{{wideLong, u"朝"_s}, {u"夜"_s, narrowLong}} << QStringList{u"shared 1:1=0:0"_s};
    QTest::newRow("a repeat and a shared item together")
        << QList<QStringList>{{narrowLong, wideLong}, {u"ｱｻ"_s, u"アサ"_s, wideLong}}
        << QStringList{u"repeat 0:1=0"_s, u"repeat 1:1=0"_s, u"shared 1:2=0:0"_s};
}

void TestLookAlikeDuplicates::sameOnceMadePlain()
{
    QFETCH(QList<QStringList>, sections);
    QFETCH(QStringList, expected);
    const DocumentContent content = contentOf(sections);
    QCOMPARE(described(findDuplicates(content, allOf(content))), expected);
    QCOMPARE(byWholePlainForms(content), expected);
    // A second check, with the plain forms the first one kept, finds the same.
    PlainFormCache cache;
    QCOMPARE(described(findDuplicates(content, allOf(content), &cache)), expected);
    QCOMPARE(described(findDuplicates(content, allOf(content), &cache)), expected);
}

void TestLookAlikeDuplicates::asWholePlainFormsOfVariants()
{
    // Long items made from a few bases, each written again with look-alike
    // letters, blanks at its ends and combining marks, some of them changed
    // in one letter: many of them are the same once plain, and many only
    // nearly so, at either end or in the middle.
    const QList<QPair<QString, QStringList>> lookAlikes = {
        {u"a"_s, {u"ａ"_s}}, {u"ガ"_s, {u"ｶﾞ"_s, u"カ\u3099"_s}}, {u"à"_s, {u"a\u0300"_s, u"ａ\u0300"_s}},
        {u"カ"_s, {u"ｶ"_s}}, {u"1"_s, {u"１"_s, u"¹"_s}},         {u" "_s, {u"\u3000"_s}},
    };
    const QStringList filler = {u"長"_s, u"夜"_s, u"の"_s, u"朝"_s};
    QRandomGenerator random(23);
    const auto letterOf = [&](bool plainOnly) {
        const int pick = int(random.bounded(lookAlikes.size() + filler.size()));
        if (pick >= lookAlikes.size())
            return filler[pick - lookAlikes.size()];
        const auto &[base, others] = lookAlikes[pick];
        return plainOnly || random.bounded(2) == 0 ? base : others[random.bounded(others.size())];
    };
    QList<QStringList> sections(3);
    for (int b = 0; b < 12; ++b) {
        // The letters near the ends, where the keys are made, are all of
        // the look-alikes; the middle is mostly kanji.
        const int length = 1100 + int(random.bounded(300));
        QStringList base;
        for (int i = 0; i < length; ++i) {
            const bool nearEnd = i < 150 || i > length - 150;
            base << (nearEnd || random.bounded(20) == 0 ? letterOf(true) : filler[random.bounded(filler.size())]);
        }
        for (int v = 0; v < 4; ++v) {
            QStringList variant = base;
            for (QString &letter : variant)
                for (const auto &[plainLetter, others] : lookAlikes)
                    if (letter == plainLetter && random.bounded(3) == 0)
                        letter = others[random.bounded(others.size())];
            if (v == 3) {
                // One letter changed: near the start, near the end or in the middle.
                const int at = std::array{int(random.bounded(100)), length / 2,
                                          length - 1 - int(random.bounded(100))}[random.bounded(3)];
                variant[at] = variant[at] == u"長"_s ? u"短"_s : u"長"_s;
            }
            QString item = variant.join(QString());
            if (random.bounded(4) == 0)
                item = u"\u3000"_s + item + u" "_s;
            sections[random.bounded(3)] << item;
        }
    }
    const DocumentContent content = contentOf(sections);
    const QStringList expected = byWholePlainForms(content);
    QVERIFY2(expected.size() > 10, "the variants make many duplicates");
    QCOMPARE(described(findDuplicates(content, allOf(content))), expected);
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestLookAlikeDuplicates)
#include "tst_lookalikeduplicates.moc"
