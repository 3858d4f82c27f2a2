#include "DataDocument.h"
#include "DocumentEdits.h"
#include "Duplicates.h"
#include "JapanesePhrases.h"
#include "SectionTables.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

DocumentContent contentOf(const QString &text)
{
    return DataDocument::fromBytes(text.toUtf8()).content();
}

QString plain(QString message)
{
    message.remove(QChar(0x2068));
    message.remove(QChar(0x2069));
    return message;
}

const QString kLetters = u"=字\nA\nB\nC\nD\nE\n*****\n=空\n*****\n=数\n1\n;コメント\n2\n*****\n"_s;

} // namespace

// Edits of several items at once, and the items that stand twice.
class TestManyItems : public QObject
{
    Q_OBJECT

private slots:
    void moveTogether_data();
    void moveTogether();
    void moveToAnotherSection_data();
    void moveToAnotherSection();
    void moveBeforeARow_data();
    void moveBeforeARow();
    void moveToAFullSectionIsRefused();
    void cutCopyDelete();
    void badSelectionsAreRefused();
    void duplicates_data();
    void duplicates();
    void plainFormsAreKeptForUnchangedItems();
    void sortByReading();
};

void TestManyItems::moveTogether_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("selectedAfter");

    QTest::newRow("a run up") << QList<int>{2, 3} << -1 << u"ACDBE"_s << QList<int>{1, 2};
    QTest::newRow("a run down") << QList<int>{1, 2} << 1 << u"ADBCE"_s << QList<int>{2, 3};
    QTest::newRow("scattered up") << QList<int>{1, 3} << -1 << u"BADCE"_s << QList<int>{0, 2};
    QTest::newRow("the top stays, the rest moves up") << QList<int>{0, 2} << -1 << u"ACBDE"_s << QList<int>{0, 1};
    QTest::newRow("the bottom stays, the rest moves down") << QList<int>{2, 4} << 1 << u"ABDCE"_s << QList<int>{3, 4};
    QTest::newRow("unsorted with repeats") << QList<int>{3, 1, 3} << 1 << u"ACBED"_s << QList<int>{2, 4};
}

void TestManyItems::moveTogether()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, delta);
    QFETCH(QString, order);
    QFETCH(QList<int>, selectedAfter);

    const DocumentContent content = contentOf(kLetters);
    const DocumentEdit edit = DocumentEdits::moveItems(content, 0, selected, delta);
    QVERIFY2(edit.ok, qPrintable(edit.problem));
    QVERIFY(edit.changed);
    QCOMPARE(edit.after.sections[0].items().join(QString()), order);
    QCOMPARE(edit.focus.items, selectedAfter);
    QCOMPARE(edit.focus.item, selectedAfter.front());
    // The other sections are the very same.
    QCOMPARE(edit.after.sections[2], content.sections[2]);

    // A block already at the edge stays where it is.
    const QList<int> top{0, 1};
    const DocumentEdit none = DocumentEdits::moveItems(content, 0, top, -1);
    QVERIFY(none.ok);
    QVERIFY(!none.changed);
}

void TestManyItems::moveBeforeARow_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("selectedAfter");

    QTest::newRow("scattered to the top") << QList<int>{3, 1} << 0 << u"BDACE"_s << QList<int>{0, 1};
    QTest::newRow("the first to the end") << QList<int>{0} << 5 << u"BCDEA"_s << QList<int>{4};
    QTest::newRow("a run down, before a later item") << QList<int>{0, 1} << 4 << u"CDABE"_s << QList<int>{2, 3};
    QTest::newRow("one up, between two") << QList<int>{3} << 1 << u"ADBCE"_s << QList<int>{1};
    QTest::newRow("scattered around the row") << QList<int>{0, 4} << 2 << u"BAECD"_s << QList<int>{1, 2};
    QTest::newRow("onto its own block") << QList<int>{1, 2} << 2 << u"ABCDE"_s << QList<int>{1, 2};
    QTest::newRow("just behind itself") << QList<int>{2} << 3 << u"ABCDE"_s << QList<int>{2};
}

void TestManyItems::moveBeforeARow()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, row);
    QFETCH(QString, order);
    QFETCH(QList<int>, selectedAfter);

    const DocumentContent content = contentOf(kLetters);
    const DocumentEdit edit = DocumentEdits::moveItemsBefore(content, 0, selected, row);
    QVERIFY2(edit.ok, qPrintable(edit.problem));
    QCOMPARE(edit.after.sections[0].items().join(QString()), order);
    QCOMPARE(edit.changed, order != u"ABCDE"_s);
    QCOMPARE(edit.focus.section, 0);
    QCOMPARE(edit.focus.items, selectedAfter);
    QCOMPARE(edit.focus.item, selectedAfter.front());
    QCOMPARE(edit.after.sections[2], content.sections[2]);

    // A row or an item past the end is refused, not guessed at.
    QVERIFY(!DocumentEdits::moveItemsBefore(content, 0, selected, 6).ok);
    QVERIFY(!DocumentEdits::moveItemsBefore(content, 0, {5}, 0).ok);
    QVERIFY(!DocumentEdits::moveItemsBefore(content, 3, selected, 0).ok);
}

void TestManyItems::moveToAnotherSection_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QList<int>>("selectedAfter");

    QTest::newRow("into an empty section") << 1 << u"ACE"_s << u"BD"_s << QList<int>{0, 1};
    QTest::newRow("behind the items, not the comment") << 2 << u"ACE"_s << u"12BD"_s << QList<int>{2, 3};
}

void TestManyItems::moveToAnotherSection()
{
    QFETCH(int, to);
    QFETCH(QString, from);
    QFETCH(QString, target);
    QFETCH(QList<int>, selectedAfter);

    const DocumentContent content = contentOf(kLetters);
    const DocumentEdit edit = DocumentEdits::moveItemsToSection(content, 0, {3, 1}, to);
    QVERIFY2(edit.ok, qPrintable(edit.problem));
    QVERIFY(edit.changed);
    QCOMPARE(edit.after.sections[0].items().join(QString()), from);
    QCOMPARE(edit.after.sections[to].items().join(QString()), target);
    QCOMPARE(edit.focus.section, to);
    QCOMPARE(edit.focus.items, selectedAfter);
    QVERIFY(plain(edit.label).contains(u"項目 2 個をセクション %1"_s.arg(to + 1)));
    // The file reads back as the editor shows it.
    DataDocument document = DataDocument::fromBytes(kLetters.toUtf8());
    document.setContent(edit.after);
    const DataDocument::Encoded encoded = document.encode();
    QVERIFY(encoded.ok);
    QCOMPARE(readBackDifference(edit.after, encoded.bytes), QString());

    const DocumentEdit same = DocumentEdits::moveItemsToSection(content, 0, {1}, 0);
    QVERIFY(same.ok);
    QVERIFY(!same.changed);
}

void TestManyItems::moveToAFullSectionIsRefused()
{
    QString text = u"=多\n"_s;
    for (int k = 0; k < maxItemsPerSection(); ++k)
        text += u"x%1\n"_s.arg(k);
    text += u"*****\n=少\na\nb\n*****\n"_s;
    const DocumentContent content = contentOf(text);
    QCOMPARE(content.sections[0].itemCount(), maxItemsPerSection());
    const DocumentEdit edit = DocumentEdits::moveItemsToSection(content, 1, {0}, 0);
    QVERIFY(!edit.ok);
    QVERIFY(edit.problem.contains(QString::number(maxItemsPerSection())));
    // The other way round is fine.
    QVERIFY(DocumentEdits::moveItemsToSection(content, 0, {0, 1}, 1).ok);
}

void TestManyItems::cutCopyDelete()
{
    const DocumentContent content = contentOf(kLetters);
    QCOMPARE(DocumentEdits::itemsAsText(content.sections[0], {4, 0, 2}), u"A\nC\nE"_s);
    QCOMPARE(DocumentEdits::itemsAsText(content.sections[0], {}), QString());
    // What is copied pastes back as the same items.
    QCOMPARE(DocumentEdits::itemsFromPastedText(DocumentEdits::itemsAsText(content.sections[2], {0, 1})),
             (QStringList{u"1"_s, u"2"_s}));

    const DocumentEdit cut = DocumentEdits::cutItems(content, 0, {4, 0, 2});
    QVERIFY(cut.ok);
    QCOMPARE(cut.after.sections[0].items(), (QStringList{u"B"_s, u"D"_s}));
    QCOMPARE(cut.label, u"項目 3 個の切り取り"_s);
    const DocumentEdit cutOne = DocumentEdits::cutItems(content, 0, {1});
    QCOMPARE(plain(cutOne.label), u"項目「B」の切り取り"_s);

    const DocumentEdit removed = DocumentEdits::removeItems(content, 0, {4, 0, 2});
    QCOMPARE(removed.after, cut.after);
    QCOMPARE(removed.label, u"項目 3 個の削除"_s);
}

void TestManyItems::badSelectionsAreRefused()
{
    const DocumentContent content = contentOf(kLetters);
    QVERIFY(!DocumentEdits::moveItems(content, 0, {1, 5}, -1).ok);
    QVERIFY(!DocumentEdits::moveItems(content, 0, {1}, 2).ok);
    QVERIFY(!DocumentEdits::moveItems(content, 7, {1}, 1).ok);
    QVERIFY(!DocumentEdits::moveItemsToSection(content, 0, {-1}, 1).ok);
    QVERIFY(!DocumentEdits::moveItemsToSection(content, 0, {1}, 3).ok);
    QVERIFY(!DocumentEdits::cutItems(content, 0, {9}).ok);
    QCOMPARE(DocumentEdits::itemsAsText(content.sections[0], {9}), QString());
}

void TestManyItems::duplicates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("dealt");
    QTest::addColumn<QStringList>("repeats"); // "section:item=first"
    QTest::addColumn<QStringList>("shared");  // "section:item=section:item"

    QTest::newRow("none") << u"a\nb\n*****\nc\n"_s << QList<int>{0, 1} << QStringList{} << QStringList{};
    QTest::newRow("the same text twice") << u"猫\n犬\n猫\n猫\n"_s << QList<int>{0}
                                         << QStringList{u"0:2=0"_s, u"0:3=0"_s} << QStringList{};
    QTest::newRow("full-width and half-width, blanks at the ends")
        << u"ｶﾞｯｺｳ\nガッコウ\nＡＢＣ\n ABC　\n"_s << QList<int>{} << QStringList{u"0:1=0"_s, u"0:3=2"_s}
        << QStringList{};
    QTest::newRow("in two dealt sections") << u"朝\n昼\n*****\n昼\n夜\n*****\n夜\n*****\n"_s << QList<int>{0, 1}
                                           << QStringList{} << QStringList{u"1:0=0:1"_s};
    QTest::newRow("a section not dealt is not compared")
        << u"朝\n*****\n[ENABLED]\n朝\n*****\nｱｻ\n*****\nアサ\n"_s << QList<int>{0, 2, 3} << QStringList{}
        << QStringList{u"3:0=2:0"_s};
    QTest::newRow("a repeat counts once")
        << u"朝\n*****\n朝\n朝\n"_s << QList<int>{0, 1} << QStringList{u"1:1=0"_s} << QStringList{u"1:0=0:0"_s};
}

void TestManyItems::duplicates()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, dealt);
    QFETCH(QStringList, repeats);
    QFETCH(QStringList, shared);

    const DocumentContent content = contentOf(file);
    const DuplicateReport report = findDuplicates(content, dealt);
    QStringList gotRepeats, gotShared;
    for (const DuplicateReport::Repeat &r : report.repeats)
        gotRepeats << u"%1:%2=%3"_s.arg(r.section).arg(r.item).arg(r.first);
    for (const DuplicateReport::Shared &r : report.shared)
        gotShared << u"%1:%2=%3:%4"_s.arg(r.section).arg(r.item).arg(r.otherSection).arg(r.otherItem);
    QCOMPARE(gotRepeats, repeats);
    QCOMPARE(gotShared, shared);
    QCOMPARE(report.isEmpty(), repeats.isEmpty() && shared.isEmpty());

    // Removing what is selected leaves no duplicates behind in the section.
    for (int s = 0; s < content.sectionCount(); ++s) {
        const DocumentEdit edit = DocumentEdits::removeItems(content, s, report.itemsToSelect(s));
        QVERIFY(edit.ok);
        const DuplicateReport left = findDuplicates(edit.after, dealt);
        for (const DuplicateReport::Repeat &r : left.repeats)
            QVERIFY(r.section != s);
        for (const DuplicateReport::Shared &r : left.shared)
            QVERIFY(r.section != s);
    }
}

void TestManyItems::plainFormsAreKeptForUnchangedItems()
{
    const DocumentContent content = contentOf(u"ａ\nb\n*****\nc\n"_s);
    PlainFormCache cache;
    const DuplicateReport first = findDuplicates(content, {0, 1}, &cache);
    QVERIFY(first.isEmpty());
    // An edit that makes the second item plain-equal to the first is seen,
    // though the first item's plain form comes from the cache.
    const DocumentEdit edit = DocumentEdits::setItem(content, 0, 1, u"a"_s);
    const DuplicateReport second = findDuplicates(edit.after, {0, 1}, &cache);
    QCOMPARE(second.repeats, (QList<DuplicateReport::Repeat>{{0, 1, 0}}));
    QCOMPARE(cache.plainForm(u"ｃ"_s), u"c"_s);
}

void TestManyItems::sortByReading()
{
    if (!hasMorphologicalAnalyser())
        QSKIP("MeCab or its dictionary is not installed: items sort by the collation of their text");
    // In the order of the code tables 昼 (チュウ) comes before 朝 (チョウ);
    // read, あさ comes before ひる and よる.
    const DocumentContent content = contentOf(u"夜\n昼\n朝\nいちご\n*****\n"_s);
    const DocumentEdit sorted = DocumentEdits::sortItems(content, 0);
    QVERIFY(sorted.ok);
    QCOMPARE(sorted.after.sections[0].items(), (QStringList{u"朝"_s, u"いちご"_s, u"昼"_s, u"夜"_s}));

    // Long items, read or not, take their places among the others.
    const QString read = u"い"_s.repeated(1500);
    const QString unread = u"ゆ"_s.repeated(kLongestAnalysedText + 500);
    const DocumentContent withLong = contentOf(u"夜\n%1\n昼\n朝\n%2\nあさ\n*****\n"_s.arg(unread, read));
    const DocumentEdit sortedLong = DocumentEdits::sortItems(withLong, 0);
    QVERIFY(sortedLong.ok);
    QCOMPARE(sortedLong.after.sections[0].items(), (QStringList{u"あさ"_s, u"朝"_s, read, u"昼"_s, unread, u"夜"_s}));

    // A long list is read on several threads, a stretch each: every item
    // takes its place, numbers in the order of their value, and items read
    // alike go in the order of their text, kana before kanji.
    QStringList shuffled;
    QStringList expected;
    for (int n = 1; n <= 1500; ++n)
        expected << u"%1番のあさ"_s.arg(n) << u"%1番の朝"_s.arg(n);
    for (int n = 1; n <= 1500; ++n)
        shuffled << u"%1番の朝"_s.arg((n * 7) % 1500 + 1) << u"%1番のあさ"_s.arg((n * 7) % 1500 + 1);
    const DocumentContent many = contentOf(u"=いつ\n"_s + shuffled.join(u'\n') + u"\n*****\n"_s);
    QCOMPARE(many.sections[0].itemCount(), 3000);
    const DocumentEdit sortedMany = DocumentEdits::sortItems(many, 0);
    QVERIFY(sortedMany.ok);
    QCOMPARE(sortedMany.after.sections[0].items(), expected);
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestManyItems)
#include "tst_manyitems.moc"
