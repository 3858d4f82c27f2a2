/*
 * Checks sentenceText, which joins the items of a sentence into one line with a space between
 * them, and the cutting of long items. Table rows feed joinsParts with items and the line expected
 * of them: outer blanks go, inner ones stay, control characters turn into spaces and markup is
 * left alone. A second test takes items past TextBounds::KeptCharacters and also calls boundedText
 * and textBeginning directly.
 */
#include "SentenceText.h"
#include "TextBounds.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

class TestSentenceText : public QObject
{
    Q_OBJECT

private slots:
    void joinsParts_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("sentence");

        QTest::newRow("one space between the parts")
            << QStringList{u"月曜の朝"_s, u"屋根の上で"_s, u"ペンギンが"_s, u"ワルツを踊った"_s}
            << u"月曜の朝 屋根の上で ペンギンが ワルツを踊った"_s;
        QTest::newRow("Latin words") << QStringList{u"Yesterday"_s, u"at home"_s, u"Taro"_s, u"sang"_s}
                                     << u"Yesterday at home Taro sang"_s;
        QTest::newRow("blanks around parts go, those inside stay")
            << QStringList{u"  朝に "_s, u"\t赤い　屋根で"_s, u"猫が"_s, u"寝た\u3000"_s}
            << u"朝に 赤い　屋根で 猫が 寝た"_s;
        QTest::newRow("empty parts leave no double space")
            << QStringList{QString(), u"駅で"_s, u" "_s, u"走った"_s} << u"駅で 走った"_s;
        // Each control character becomes a space of its own, so \r\n leaves two between 猫 and が;
        // the U+2028 at the end goes as an outer blank.
        QTest::newRow("control characters never break the line")
            << QStringList{u"朝\tに"_s, u"駅\nで"_s, u"猫\r\nが"_s, u"寝た\u2028"_s} << u"朝 に 駅 で 猫  が 寝た"_s;
        QTest::newRow("markup stays as written")
            << QStringList{u"<b>朝</b>"_s, u"&amp;"_s, u"猫が"_s, u"寝た"_s} << u"<b>朝</b> &amp; 猫が 寝た"_s;
        QTest::newRow("nothing at all") << QStringList{} << QString();
    }
    void joinsParts()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, sentence);
        QCOMPARE(sentenceText(items), sentence);
    }

    void longItemsCountByTheirBeginning()
    {
        // What is copied, read aloud and announced stays short however long
        // an item is, and the cut shows; a pair of surrogates is never split.
        QString huge(5'000'000, u'猫');
        huge[0] = u'\t';
        QString pairs;
        while (pairs.size() < TextBounds::KeptCharacters + 10)
            pairs += u"😀"_s;
        const QString sentence = sentenceText({u"朝"_s, huge, pairs, u"寝た"_s});
        const QStringList parts = sentence.split(u' ');
        QCOMPARE(parts.size(), 4);
        // The tab counts towards the limit before it is trimmed away, so one 猫 fewer than
        // KeptCharacters stays before the ellipsis.
        QCOMPARE(parts[1], QString(TextBounds::KeptCharacters - 1, u'猫') + QChar(0x2026));
        QCOMPARE(parts[2].size(), TextBounds::KeptCharacters + 1);
        QVERIFY(parts[2].at(TextBounds::KeptCharacters - 1).isLowSurrogate());
        QCOMPARE(parts[3], u"寝た"_s);
        QCOMPARE(boundedText(u"短い"_s, 2), u"短い"_s);
        // A limit of 3 falls between the halves of the second 😀, so the beginning ends after the
        // first one, at 2 units.
        QCOMPARE(textBeginning(pairs, 3), QStringView(pairs).first(2));
    }
};

QTEST_APPLESS_MAIN(TestSentenceText)
#include "tst_sentencetext.moc"
