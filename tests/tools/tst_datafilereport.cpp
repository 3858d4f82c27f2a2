/*
 * Feeds small data files to DataFileReport, from disk or as bytes in memory, and checks the
 * warnings, the text summary and the JSON that come out. The warning rows turn each ReportWarning
 * into a short string, so a whole expected list can be written in a table and compared in order.
 * Most inputs are built around four plain sections, which alone load without a warning, so what is
 * put before or after them accounts for the result. One test stands apart: it walks through
 * Unicode to prove the loader's list of look-alike first letters complete.
 */
#include "DataFileReport.h"
#include "LookAlike.h"
#include "PlainText.h"
#include "ReportFormat.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

QString kindName(ReportWarning::Kind kind)
{
    using Kind = ReportWarning::Kind;
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a kind is added. Until it has a case of its own, such a kind shows as "?" in a failing
    // comparison.
    switch (kind) {
    case Kind::NoItems:
        return u"NoItems"_s;
    case Kind::NoTitle:
        return u"NoTitle"_s;
    case Kind::NeverDealt:
        return u"NeverDealt"_s;
    case Kind::BlankedTerminator:
        return u"BlankedTerminator"_s;
    case Kind::WideTerminator:
        return u"WideTerminator"_s;
    case Kind::BlankedMarker:
        return u"BlankedMarker"_s;
    case Kind::WideMarker:
        return u"WideMarker"_s;
    case Kind::BlankBeforeKind:
        return u"BlankBeforeKind"_s;
    case Kind::WideKind:
        return u"WideKind"_s;
    case Kind::Undecodable:
        return u"Undecodable"_s;
    case Kind::SectionLimit:
        return u"SectionLimit"_s;
    case Kind::LineLimit:
        return u"LineLimit"_s;
    case Kind::MoreItemWarnings:
        return u"MoreItemWarnings"_s;
    }
    return u"?"_s;
}

// "Kind section.item xcount", leaving out what does not apply.
QStringList describe(const QList<ReportWarning> &warnings)
{
    QStringList out;
    for (const ReportWarning &w : warnings) {
        // Zero means that a field does not apply. Section 5 with count 2 and no item gives
        // "NeverDealt 5 x2"; section 1 with item 2 and no count gives "BlankedTerminator 1.2".
        QString line = kindName(w.kind);
        if (w.section)
            line += u" %1"_s.arg(w.section);
        if (w.item)
            line += u".%1"_s.arg(w.item);
        if (w.count)
            line += u" x%1"_s.arg(w.count);
        out << line;
    }
    return out;
}

// Each section has a title, one item and its own terminator, and the text ends in a line break, so
// further sections can be joined on at either end.
QString fourSections()
{
    return u"=いつ\n朝\n*****\n=どこで\n駅\n*****\n=だれが\n猫\n*****\n=何をした\n寝た\n*****\n"_s;
}

} // namespace

class TestDataFileReport : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls a slot named with _data first and then runs its partner once for each row added
    // there, so the two names must stay in step.
    void warnings_data();
    void warnings();
    void controlCharactersArePrintedVisibly();
    void lookAlikeFirstLettersAreComplete();
    void placeMarkersInTheFileStayText();
    void unpairedSurrogatesAreReplacedInJson_data();
    void unpairedSurrogatesAreReplacedInJson();
};

void TestDataFileReport::warnings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    // PORUKANO_TEST_DATA must name the test data folder. If the file cannot be opened, QVERIFY
    // leaves this function before any row is added.
    QFile mistakes(QDir(qEnvironmentVariable("PORUKANO_TEST_DATA")).filePath(u"tools/authoring-mistakes.dat"_s));
    QVERIFY(mistakes.open(QIODevice::ReadOnly));
    QTest::newRow("authoring mistakes") << mistakes.readAll()
                                        << QStringList{u"NoTitle 2"_s,         u"NoItems 3"_s,
                                                       u"NeverDealt 5 x2"_s,   u"BlankedTerminator 1.2"_s,
                                                       u"WideKind 2.1"_s,      u"BlankedMarker 2.2"_s,
                                                       u"WideMarker 2.3"_s,    u"BlankBeforeKind 2.5"_s,
                                                       u"WideTerminator 4.2"_s};
    QTest::newRow("a clean file") << fourSections().toUtf8() << QStringList();

    // A terminator with a blank before it does not end the section but becomes an item with a
    // warning. There are ten more of these than the cap allows, and the last line, without the
    // blank, really closes the section.
    QString many = u"=いつ\n"_s + u" *****\n"_s.repeated(DataFileReport::MaxItemWarnings + 10) + u"*****\n"_s;
    // The long section and the four after it make five, so one is left over: "NeverDealt 5 x1".
    QStringList manyExpected{u"NeverDealt 5 x1"_s};
    for (int k = 1; k <= DataFileReport::MaxItemWarnings; ++k)
        manyExpected << u"BlankedTerminator 1.%1"_s.arg(k);
    // The ten warnings above the cap are not lost but counted together in one closing entry.
    manyExpected << u"MoreItemWarnings x10"_s;
    QTest::newRow("item warnings are capped") << (many + fourSections()).toUtf8() << manyExpected;

    // 4 + 251 + 1 makes 256 sections. The first four are dealt, which leaves sections 5 to 256,
    // hence x252. The last one is a bare title without item or terminator and must still count.
    QTest::newRow("at the section limit")
        << (fourSections() + u"=予備\nx\n*****\n"_s.repeated(251) + u"=最後"_s).toUtf8()
        << QStringList{u"SectionLimit"_s, u"NeverDealt 5 x252"_s};

    // The [ENABLED] line keeps section 5 out of the NeverDealt warning, so the line limit is the
    // one warning expected. Its count, 32766, is the number of items the loop adds.
    QString longSection = fourSections() + u"[ENABLED]\n=長い\n"_s;
    for (int k = 1; k <= 32766; ++k)
        longSection += u"%1\n"_s.arg(k);
    QTest::newRow("at the line limit") << (longSection + u"*****\n"_s).toUtf8() << QStringList{u"LineLimit 5 x32766"_s};

    // In Shift_JIS 0x82 opens a two-byte character, and 0x20 cannot be its second byte, so the
    // item in section 1 cannot be decoded. The last section ends with the file, without a
    // terminator, and draws no warning.
    QTest::newRow("undecodable shift_jis")
        << QByteArray("=\x82\xA2\x82\xC2\r\n\x82\x20\r\n*****\r\n=b\r\nx\r\n*****\r\n=c\r\nx\r\n*****\r\n=d\r\ny")
        << QStringList{u"Undecodable 1"_s};
}

void TestDataFileReport::warnings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(u"data.dat"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes QFile's buffer; inspect() opens the file by name and could otherwise find it
    // short.
    file.close();

    const DataFileReport report = DataFileReport::inspect(file.fileName());
    QVERIFY(report.load().ok);
    QCOMPARE(describe(report.warnings()), expected);
    // Bytes in memory (an editor's unsaved file) get the same warnings.
    QCOMPARE(describe(DataFileReport::inspectBytes(bytes, file.fileName()).warnings()), expected);
    for (const ReportWarning &w : report.warnings()) {
        // A position that is set must also be spelled out for the reader: the section by number,
        // the item by number and by its quoted text.
        const QString message = w.message();
        if (w.section)
            QVERIFY2(message.contains(u"セクション %1"_s.arg(w.section)), qPrintable(message));
        if (w.item)
            QVERIFY2(message.contains(u"項目 %1「%2」"_s.arg(w.item).arg(w.text)), qPrintable(message));
        // The summary prints control characters in a visible form, so the message goes through the
        // same conversion before it is searched for.
        QVERIFY2(reportText(report).contains(terminalSafe(message)), qPrintable(message));
    }
}

void TestDataFileReport::controlCharactersArePrintedVisibly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
#ifdef Q_OS_WIN
    // Windows allows no control character in a file name.
    QFile file(dir.filePath(u"escape[2J.dat"_s));
#else
    // The name carries an escape sequence too, because a file name can bring control characters
    // into the summary just as the contents can.
    QFile file(dir.filePath(u"escape\x1b[2J.dat"_s));
#endif
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The literal is split after \xae because a hex escape takes every hex digit that follows, and
    // "abc" would be read as part of it. The three bytes before the split are U+202E, which
    // reverses the direction of the text after it.
    file.write("=\x1b[31m\xe8\xb5\xa4\n@\x07\n\x1b]0;title\x07\n \x1b *****\n\xe2\x80\xae"
               "abc\n*****\n");
    file.write(fourSections().toUtf8());
    file.close();

    const DataFileReport report = DataFileReport::inspect(file.fileName());
    QVERIFY(report.load().ok);
    const QString text = reportText(report);
    // A line break is the one control character let through. The Other_Format category catches
    // invisible characters such as U+202E, which the numeric limits would let pass.
    for (QChar c : text)
        QVERIFY2(c == u'\n' || (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Format),
                 qPrintable(u"U+%1 in the summary"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'))));
    QVERIFY2(text.contains(u"「␛[31m赤」"_s), qPrintable(text));
    // The JSON form keeps the text exactly; its writer escapes what it must.
    QCOMPARE(reportJson(report)[u"sections"_s][0][u"title"_s].toString(), u"\x1b[31m赤"_s);
}

// A title or item holding "%1".."%3" is quoted as it is, never filled in.
void TestDataFileReport::placeMarkersInTheFileStayText()
{
    // Chained QString::arg() calls fill the lowest marker still in the string, so a title such as
    // "%2 %3 t" put in early would swallow the values meant for later places.
    const QByteArray bytes =
        u"=%2 %3 t\n =x%1\n*****\n=b\nx\n*****\n=c\nx\n*****\n=d\nx\n*****\n=%1予備\nz\n"_s.toUtf8();
    const DataFileReport report = DataFileReport::inspectBytes(bytes, u"places.dat"_s);
    QVERIFY(report.load().ok);
    QStringList messages;
    for (const ReportWarning &w : report.warnings())
        messages << w.message();
    // Stops the test here if a message is missing, since the lines below index the list. The
    // warning about section 5 comes first and the one about the item in section 1 second.
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[0].startsWith(u"セクション 5「%1予備」から後の"_s), qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(u"セクション 1 個は"_s) && messages[0].contains(u"最初の 4 個"_s),
             qPrintable(messages[0]));
    QVERIFY2(messages[1].startsWith(u"セクション 1「%2 %3 t」の項目 1「 =x%1」は"_s), qPrintable(messages[1]));
}

// The loader passes over every item whose first letter that is no blank is
// not in the list, so the list must hold every code point whose NFKC form
// could begin a terminator, a marker or a kind of line.
void TestDataFileReport::lookAlikeFirstLettersAreComplete()
{
    QList<char32_t> found;
    for (char32_t u = 0; u < 0x110000; ++u) {
        // Surrogates are halves of UTF-16 pairs and not characters of their own, so they have no
        // NFKC form to test.
        if (u >= 0xD800 && u < 0xE000)
            continue;
        // Not QString::fromUcs4, which would take U+FEFF for a byte-order mark.
        const QString letter = QStringView(QChar::fromUcs4(u)).toString();
        // NFKC turns look-alikes into their plain form: the full-width ＊ (U+FF0A) becomes "*".
        const QString plain = letter.normalized(QString::NormalizationForm_KC);
        if (letter.trimmed().isEmpty()) {
            // A blank the closer look removes must stay one once plain.
            QVERIFY2(plain.trimmed().isEmpty(), qPrintable(u"U+%1"_s.arg(uint(u), 4, 16, QLatin1Char('0'))));
            continue;
        }
        // The whole plain form is searched because one character can become several: U+2A74 turns
        // into "::=". A letter that turns into a blank counts as well, since the letter after it
        // would then begin the line.
        const bool mayBegin = plain.trimmed().isEmpty() || plain.contains(u'*') || plain.contains(u'[')
                              || plain.contains(u';') || plain.contains(u'@') || plain.contains(u'=');
        if (mayBegin)
            found << u;
    }
    QList<char32_t> listed;
    for (QChar c : lookAlikeFirstLetters())
        listed << c.unicode();
    // The scan runs upwards, so the loader's list must be in code point order and without
    // duplicates. It is read one UTF-16 unit at a time, so a match above U+FFFF would show up here
    // as a difference.
    QCOMPARE(found, listed);
    QVERIFY(mayLookLikeAnotherKind(u" \u3000＊＊＊＊＊"_s));
    QVERIFY(!mayLookLikeAnotherKind(u"  朝"_s));
    QVERIFY(!mayLookLikeAnotherKind(u"   "_s));
    // Whatever follows the first letter that is no blank does not matter.
    QVERIFY(!mayLookLikeAnotherKind(u"\u3000朝＊＊＊＊＊"_s));
    QVERIFY(mayLookLikeAnotherKind(u"\t\u00A0；朝"_s));
}

void TestDataFileReport::unpairedSurrogatesAreReplacedInJson_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    const auto units = [](std::initializer_list<char16_t> list) {
        QString text;
        for (const char16_t u : list)
            text += QChar(u);
        return text;
    };
    QTest::newRow("high alone") << units({u'a', 0xD800, u'b'}) << u"a\uFFFDb"_s;
    QTest::newRow("low alone") << units({0xDC00, u'b'}) << u"\uFFFDb"_s;
    QTest::newRow("high at the end") << units({u'a', u'b', 0xDBFF}) << u"ab\uFFFD"_s;
    // The first high surrogate is followed by another high one and stands alone; 0xD83D and 0xDE00
    // then pair up as U+1F600, which must survive.
    QTest::newRow("two highs then a low") << units({0xD800, 0xD83D, 0xDE00}) << u"\uFFFD😀"_s;
    QTest::newRow("a pair stays") << u"猫😀"_s << u"猫😀"_s;
}

void TestDataFileReport::unpairedSurrogatesAreReplacedInJson()
{
    // A UTF-16 file can hold what no UTF-8 text can; strict readers (jq)
    // refuse the escape "\ud800", so the JSON says U+FFFD as the text does.
    QFETCH(QString, title);
    QFETCH(QString, shown);
    const QString text = u"="_s + title + u"\nx\n*****\n"_s + fourSections();
    // FF FE is the byte-order mark of little-endian UTF-16, so the low byte of each unit is
    // written first: 0xD800 becomes 00 D8. Writing the units by hand keeps a lone surrogate as it
    // is.
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    const DataFileReport report = DataFileReport::inspectBytes(bytes, u"utf16.dat"_s);
    QVERIFY(report.load().ok);
    // The loaded title still holds the lone surrogate, so the U+FFFD found below comes from
    // writing the JSON and not from decoding the file.
    QCOMPARE(report.tables().rowTitle(1), title);

    const QByteArray json = reportJsonText(report);
    QVERIFY2(!json.toLower().contains("\\ud8") && !json.toLower().contains("\\udc") && !json.toLower().contains("\\udb")
                 && !json.toLower().contains("\\udf"),
             json.constData());
    QStringDecoder strict(QStringDecoder::Utf8);
    // The decoder converts only when its result is turned into a QString. With auto here,
    // hasError() would be asked before anything was decoded.
    const QString decoded = strict(json);
    QVERIFY(!strict.hasError());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document[u"sections"_s][0][u"title"_s].toString(), shown);
    QVERIFY(decoded.contains(shown));
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestDataFileReport)
#include "tst_datafilereport.moc"
