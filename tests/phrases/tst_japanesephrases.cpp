#include "JapanesePhrases.h"
#include "PhraseRules.h"

#include <QTest>

#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

Q_DECLARE_METATYPE(porukano::Morpheme)

class TestJapanesePhrases : public QObject
{
    Q_OBJECT

private slots:
    void phrasesOfItems_data();
    void phrasesOfItems();
    void piecesMakeTheTextAgain_data();
    void piecesMakeTheTextAgain();
    void readings_data();
    void readings();
    void readingsOnManyThreadsAtOnce();
    void rulesWithoutTheAnalyser_data();
    void rulesWithoutTheAnalyser();
    void fallbackIsUnicodeLineBreaking();
    void fallbackKeepsRunsOfKanjiAndKatakana_data();
    void fallbackKeepsRunsOfKanjiAndKatakana();
    void longTextIsNotAnalysed();
};

void TestJapanesePhrases::phrasesOfItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("phrases");

    // Items of the kind data files hold: each cut only between phrases.
    QTest::newRow("verb that runs on") << u"しゃっくりが止まらなくなった"_s
                                       << QStringList{u"しゃっくりが"_s, u"止まらなく"_s, u"なった"_s};
    QTest::newRow("one word and its particle") << u"喫茶店で"_s << QStringList{u"喫茶店で"_s};
    QTest::newRow("nouns in a row") << u"校長先生が"_s << QStringList{u"校長先生が"_s};
    QTest::newRow("the of a time") << u"月曜の朝に"_s << QStringList{u"月曜の"_s, u"朝に"_s};
    QTest::newRow("object and verb") << u"タップダンスを踊った"_s << QStringList{u"タップダンスを"_s, u"踊った"_s};
    QTest::newRow("a space is a break") << u"ABC DEF"_s << QStringList{u"ABC "_s, u"DEF"_s};
    QTest::newRow("but not before a counter")
        << u"ゲームには 4 個必要です"_s << QStringList{u"ゲームには "_s, u"4 個必要です"_s};
    QTest::newRow("brackets go with their word")
        << u"「カレー」を食べた"_s << QStringList{u"「カレー」を"_s, u"食べた"_s};
}

void TestJapanesePhrases::phrasesOfItems()
{
    if (!hasMorphologicalAnalyser())
        QSKIP("no MeCab with a dictionary here: Unicode's line breaking serves");
    QFETCH(QString, text);
    QFETCH(QStringList, phrases);
    QCOMPARE(splitIntoPhrases(text), phrases);
}

void TestJapanesePhrases::piecesMakeTheTextAgain_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("character outside the BMP") << u"𠮷野家で牛丼を食べた"_s;
    QTest::newRow("emoji") << u"🎉パーティーで😀笑った"_s;
    QTest::newRow("spaces around") << u"  遠い 国で  "_s;
    QTest::newRow("Latin and digits") << u"2026年12月のPartyで"_s;
    QTest::newRow("control characters") << u"改行\nとタブ\tと"_s;
    QTest::newRow("one character") << u"猫"_s;
    QTest::newRow("empty") << QString();
}

void TestJapanesePhrases::piecesMakeTheTextAgain()
{
    QFETCH(QString, text);
    const QList<qsizetype> breaks = phraseBreaks(text);
    qsizetype previous = 0;
    for (qsizetype at : breaks) {
        QVERIFY2(at > previous && at < text.size(), qPrintable(QString::number(at)));
        // Never between the two halves of a surrogate pair.
        QVERIFY(!text.at(at).isLowSurrogate());
        previous = at;
    }
    QCOMPARE(splitIntoPhrases(text).join(QString()), text);
}

void TestJapanesePhrases::readings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    QTest::newRow("kanji") << u"喫茶店で"_s << u"キッサテンデ"_s;
    QTest::newRow("hiragana") << u"ねこが"_s << u"ネコガ"_s;
    QTest::newRow("space kept") << u"朝 夜"_s << u"アサ ヨル"_s;
}

void TestJapanesePhrases::readings()
{
    if (!hasMorphologicalAnalyser())
        QSKIP("no MeCab with a dictionary here: a reading is the text itself");
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QCOMPARE(readingOf(text), reading);
}

void TestJapanesePhrases::readingsOnManyThreadsAtOnce()
{
    if (!hasMorphologicalAnalyser())
        QSKIP("no MeCab with a dictionary here: a reading is the text itself");
    // A sort reads a long list's items on several threads: each reading is
    // the one made alone, and the phrases too.
    QStringList texts;
    const QStringList words{u"喫茶店で"_s, u"ねこが"_s, u"朝 夜"_s, u"しゃっくりが止まらなくなった"_s,
                            u"東京タワーで"_s};
    for (int i = 0; i < 400; ++i)
        texts << words[i % words.size()] + QString::number(i) + words[(i * 7) % words.size()];
    QStringList alone;
    QList<QStringList> phrasesAlone;
    for (const QString &text : texts) {
        alone << readingOf(text);
        phrasesAlone << splitIntoPhrases(text);
    }
    std::vector<QStringList> together(8);
    std::vector<QList<QStringList>> phrasesTogether(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < together.size(); ++t) {
        threads.emplace_back([&, t] {
            for (const QString &text : texts) {
                together[t] << readingOf(text);
                phrasesTogether[t] << splitIntoPhrases(text);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(alone[0], u"キッサテンデ0キッサテンデ"_s);
    for (size_t t = 0; t < together.size(); ++t) {
        QCOMPARE(together[t], alone);
        QCOMPARE(phrasesTogether[t], phrasesAlone);
    }
}

void TestJapanesePhrases::rulesWithoutTheAnalyser_data()
{
    QTest::addColumn<QList<Morpheme>>("morphemes");
    QTest::addColumn<QList<qsizetype>>("starts");

    // 駅 で 猫 が: two phrases.
    QTest::newRow("particles end a phrase") << QList<Morpheme>{{0, 1, u"名詞"_s, u"一般"_s, {}},
                                                               {1, 1, u"助詞"_s, u"格助詞"_s, {}},
                                                               {2, 1, u"名詞"_s, u"一般"_s, {}},
                                                               {3, 1, u"助詞"_s, u"格助詞"_s, {}}}
                                            << QList<qsizetype>{2};
    // お 茶 さん: a prefix and a suffix lean on their noun.
    QTest::newRow("prefix and suffix") << QList<Morpheme>{{0, 1, u"接頭詞"_s, u"名詞接続"_s, {}},
                                                          {1, 1, u"名詞"_s, u"一般"_s, {}},
                                                          {2, 2, u"名詞"_s, u"接尾"_s, {}}}
                                       << QList<qsizetype>{};
    // 食べ て いる: a dependent verb stays with its verb.
    QTest::newRow("dependent verb") << QList<Morpheme>{{0, 2, u"動詞"_s, u"自立"_s, {}},
                                                       {2, 1, u"助詞"_s, u"接続助詞"_s, {}},
                                                       {3, 2, u"動詞"_s, u"非自立"_s, {}}}
                                    << QList<qsizetype>{};
    // 3 個 with a space between: the counter still hangs on its number.
    QTest::newRow("gap before a suffix") << QList<Morpheme>{{0, 1, u"名詞"_s, u"数"_s, {}},
                                                            {2, 1, u"名詞"_s, u"接尾"_s, {}}}
                                         << QList<qsizetype>{};
    // A B with a space between: nouns, yet two words.
    QTest::newRow("gap between nouns") << QList<Morpheme>{{0, 1, u"名詞"_s, u"固有名詞"_s, {}},
                                                          {2, 1, u"名詞"_s, u"固有名詞"_s, {}}}
                                       << QList<qsizetype>{2};
}

void TestJapanesePhrases::rulesWithoutTheAnalyser()
{
    QFETCH(QList<Morpheme>, morphemes);
    QFETCH(QList<qsizetype>, starts);
    QCOMPARE(phraseStarts(morphemes), starts);
}

void TestJapanesePhrases::fallbackIsUnicodeLineBreaking()
{
    // Unicode lets a line break between any two kanji, which is what the
    // phrases above avoid.
    const QList<qsizetype> unicode = unicodeLineBreaks(u"喫茶店で"_s);
    QVERIFY(unicode.contains(1));
    QVERIFY(unicode.contains(2));
    QCOMPARE(unicodeLineBreaks(u"ABC DEF"_s), QList<qsizetype>{4});
}

void TestJapanesePhrases::fallbackKeepsRunsOfKanjiAndKatakana_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("breaks");

    QTest::newRow("a kanji compound") << u"喫茶店で"_s << QList<qsizetype>{3};
    // Between kana and kanji, and between kana, Unicode's breaks stay.
    QTest::newRow("kanji among kana") << u"朝ごはんの時間に"_s << QList<qsizetype>{1, 2, 3, 4, 5, 7};
    QTest::newRow("katakana with long vowels") << u"ゴールデンウィークの初日"_s << QList<qsizetype>{9, 10};
    QTest::newRow("kanji then katakana") << u"東京タワー"_s << QList<qsizetype>{2};
    QTest::newRow("kanji outside the basic plane") << u"𠮷野家で"_s << QList<qsizetype>{4};
    QTest::newRow("half-width katakana") << u"ｺｰﾋｰを"_s << QList<qsizetype>{4};
    QTest::newRow("Latin as Unicode breaks it") << u"ABC DEF"_s << QList<qsizetype>{4};
}

void TestJapanesePhrases::fallbackKeepsRunsOfKanjiAndKatakana()
{
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, breaks);
    const QList<qsizetype> found = breaksWithoutAnalyser(text);
    QCOMPARE(found, breaks);
    // Never a break Unicode does not allow.
    const QList<qsizetype> unicode = unicodeLineBreaks(text);
    for (const qsizetype at : found)
        QVERIFY2(unicode.contains(at), qPrintable(QString::number(at)));
    if (!hasMorphologicalAnalyser())
        QCOMPARE(phraseBreaks(text), found);
}

void TestJapanesePhrases::longTextIsNotAnalysed()
{
    // Past the bound the cost stays that of the rules without the analyser,
    // whatever the text.
    const QString text = u"喫茶店で"_s.repeated(kLongestAnalysedText / 4 + 1);
    QVERIFY(text.size() > kLongestAnalysedText);
    QCOMPARE(phraseBreaks(text), breaksWithoutAnalyser(text));
}

QTEST_GUILESS_MAIN(TestJapanesePhrases)
#include "tst_japanesephrases.moc"
