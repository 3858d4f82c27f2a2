#include "SentenceText.h"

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

        QTest::newRow("Japanese parts join without spaces")
            << QStringList{u"ある晴れた日に"_s, u"屋根の上で"_s, u"ペンギンが"_s, u"ワルツを踊った"_s}
            << u"ある晴れた日に屋根の上でペンギンがワルツを踊った"_s;
        QTest::newRow("Latin words keep a space between them")
            << QStringList{u"Yesterday"_s, u"at home"_s, u"Taro"_s, u"sang"_s} << u"Yesterday at home Taro sang"_s;
        QTest::newRow("digits next to letters count as words")
            << QStringList{u"2026"_s, u"Tokyo"_s, u"で"_s, u"3人が"_s} << u"2026 Tokyoで3人が"_s;
        QTest::newRow("no space between Latin and kana")
            << QStringList{u"朝"_s, u"Paris"_s, u"猫が"_s, u"寝た"_s} << u"朝Paris猫が寝た"_s;
        QTest::newRow("full-width letters are Japanese typography")
            << QStringList{u"ＡＢＣ"_s, u"ＤＥＦ"_s, QString(), QString()} << u"ＡＢＣＤＥＦ"_s;
        QTest::newRow("blanks around parts go, those inside stay")
            << QStringList{u"  朝に "_s, u"\t赤い　屋根で"_s, u"猫が"_s, u"寝た  "_s} << u"朝に赤い　屋根で猫が寝た"_s;
        QTest::newRow("empty parts are left out")
            << QStringList{QString(), u"駅で"_s, u" "_s, u"走った"_s} << u"駅で走った"_s;
        QTest::newRow("control characters never break the line")
            << QStringList{u"朝\tに"_s, u"駅\nで"_s, u"猫\r\nが"_s, u"寝た\u2028"_s} << u"朝 に駅 で猫  が寝た"_s;
        QTest::newRow("markup stays as written")
            << QStringList{u"<b>朝</b>"_s, u"&amp;"_s, u"猫が"_s, u"寝た"_s} << u"<b>朝</b>&amp;猫が寝た"_s;
        QTest::newRow("nothing at all") << QStringList{} << QString();
    }
    void joinsParts()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, sentence);
        QCOMPARE(sentenceText(items), sentence);
    }
};

QTEST_APPLESS_MAIN(TestSentenceText)
#include "tst_sentencetext.moc"
