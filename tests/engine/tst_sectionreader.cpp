/*
 * Checks how text made of sections is loaded into tables, from a file path, from raw bytes or from
 * text already decoded. Such a load fills a SectionTables and returns a LoadResult with success,
 * encoding and reason; most checks then flatten the tables with describe and compare the lines
 * whole, so one wrong cell, title or count shows in the failure. Decoding in pieces, the wording
 * for open errors and the search for a line end are tested directly, without tables. Files that a
 * test needs beyond the fixture are built in a temporary folder that goes away with the test.
 */
#include "LineSplit.h"
#include "SectionReader.h"
#include "TestData.h"

#include <QDir>
#include <QScopeGuard>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <string>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The tables in a form that compares whole: one line for the file, then one
// line per section with the cells from line 1 up to one behind the last item,
// where a terminator lies when the section had one.
QStringList describe(const SectionTables &tables)
{
    // The first line carries the totals, so two tables with equal sections but a different
    // MaxItems still compare unequal.
    QStringList out{u"sections %1, MaxItems %2"_s.arg(tables.sectionCount()).arg(tables.maxItems())};
    for (int s = 1; s <= tables.sectionCount(); ++s) {
        QStringList cells;
        // Running one past the count makes the way a section ended visible: "a" and a terminator
        // give [a|*****], while "a" at the end of the file gives [a|]. A section with no items has
        // count 0, so its single cell is number 1, which holds the placeholder text.
        for (int k = 1; k <= tables.itemCount(s) + 1; ++k)
            cells << tables.itemText(s, k);
        // Title and suffix go in through one two-argument call, which fills both places in a
        // single pass, so a percent marker inside the title cannot take the suffix's place. In the
        // rows below, used is 0 for a section with the [ENABLED] line and -1 for one without it.
        out << u"%1: title=%2 suffix=%3 used=%4 count=%5 cells=[%6]"_s.arg(s)
                   .arg(tables.rowTitle(s), tables.itemSuffix(s))
                   .arg(tables.sectionUsed(s))
                   .arg(tables.itemCount(s))
                   .arg(cells.join(u'|'));
    }
    return out;
}

// The encoder runs with its default flags and writes no byte-order mark, so rows that want one put
// it in front themselves. The conversion to QByteArray happens in the return statement, while the
// local encoder that does the work still exists.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

QString repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

// Numbering the items makes each one different, so a test that reads the last one back also proves
// that it landed at the right index. The text ends in CR LF, so a caller can append a terminator
// or a comment as a line of its own.
QString itemLines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += u"項目%1\r\n"_s.arg(i);
    return text;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests. A slot whose
// name ends in _data is not a test itself: it fills the rows for the slot of the same name without
// that ending, which then runs once per row.
class TestSectionReader : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void tablesFromText_data();
    void tablesFromText();
    void encodings_data();
    void encodings();
    void shiftJisInPieces_data();
    void shiftJisInPieces();
    void limits_data();
    void limits();
    void unreadablePath_data();
    void unreadablePath();
    void openFailureReasons_data();
    void openFailureReasons();
    void lineEndSearch();
    void secondLoadReplacesFirst();
};

void TestSectionReader::workedExample()
{
    SectionTables tables;
    const LoadResult result = ReadSections(engineFixture(u"worked-example.dat"_s), tables);
    QVERIFY2(result.ok, qPrintable(result.reason));
    // The fixture is in Shift_JIS, so this test covers the whole way from the file through
    // encoding detection and decoding to the tables.
    QCOMPARE(result.encoding, TextEncoding::ShiftJis);
    // Index 0 of the item counts holds the number of sections, not the items of a section.
    QCOMPARE(tables.itemCount(0), 5);
    // Section 4 has no items and shows the placeholder, while section 5 ends with the file instead
    // of a terminator and so has an empty last cell. MaxItems is 3 because two items and a
    // terminator fill three cells.
    const QStringList expected{
        u"sections 5, MaxItems 3"_s,
        u"1: title=いつ suffix= used=-1 count=2 cells=[朝|夜|*****]"_s,
        u"2: title=どこで suffix=で used=-1 count=2 cells=[駅|公園|*****]"_s,
        u"3: title=予備 suffix= used=0 count=1 cells=[雨|*****]"_s,
        u"4: title=だれが suffix= used=-1 count=0 cells=[データがありません]"_s,
        u"5: title=何をした suffix= used=-1 count=1 cells=[走った|]"_s,
    };
    QCOMPARE(describe(tables), expected);
    // Sections count from 1; index 0 and anything past the last carry nothing.
    QCOMPARE(tables.itemText(0, 1), QString());
    QCOMPARE(tables.itemText(6, 1), QString());
    QCOMPARE(tables.rowTitle(0), QString());
    // These follow the layout of the fixture, so a line added or removed there ahead of section 2
    // or 5 means changing the numbers here.
    QCOMPARE(tables.firstLine(2), 7);
    QCOMPARE(tables.firstLine(5), 18);
}

void TestSectionReader::tablesFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Empty text has no lines and therefore no section, yet the load succeeds. A single empty
    // line, as in the next row, is enough to open a section.
    QTest::newRow("no line at all") << QString() << QStringList{u"sections 0, MaxItems 0"_s};
    // MaxItems is 1 although the count is 0, because the placeholder needs cell 1.
    QTest::newRow("one empty line") << u"\r\n"_s
                                    << QStringList{u"sections 1, MaxItems 1"_s,
                                                   u"1: title= suffix= used=-1 count=0 cells=[データがありません]"_s};
    // The last line end closes the terminator line and does not begin another, so no empty second
    // section appears.
    QTest::newRow("terminator and line end add no section")
        << u"a\r\n*****\r\n"_s
        << QStringList{u"sections 1, MaxItems 2"_s, u"1: title= suffix= used=-1 count=1 cells=[a|*****]"_s};
    // Here a third line does exist. It is empty and gives no item, but any line behind a
    // terminator opens a section.
    QTest::newRow("one empty line behind the terminator adds a section")
        << u"a\r\n*****\r\n\r\n"_s
        << QStringList{u"sections 2, MaxItems 2"_s, u"1: title= suffix= used=-1 count=1 cells=[a|*****]"_s,
                       u"2: title= suffix= used=-1 count=0 cells=[データがありません]"_s};
    // The terminator would lie in cell 1, but with no items that cell holds the placeholder
    // instead, so ***** does not show.
    QTest::newRow("suffix without items")
        << u"=だれが\r\n@が\r\n*****\r\n"_s
        << QStringList{u"sections 1, MaxItems 1"_s,
                       u"1: title=だれが suffix=が used=-1 count=0 cells=[データがありません]"_s};
    // Only a line of exactly five asterisks ends a section. Six of them, or five with a blank
    // before or behind, are kept as items with the blanks intact.
    QTest::newRow("near terminators are items")
        << u"******\r\n *****\r\n***** \r\n*****"_s
        << QStringList{u"sections 1, MaxItems 4"_s,
                       u"1: title= suffix= used=-1 count=3 cells=[******| *****|***** |*****]"_s};
    QTest::newRow("marker in any letter case")
        << u"[enabled]\r\na\r\n*****\r\n[Enabled]\r\nb\r\n*****\r\n[eNaBlEd]\r\n"_s
        << QStringList{u"sections 3, MaxItems 2"_s, u"1: title= suffix= used=0 count=1 cells=[a|*****]"_s,
                       u"2: title= suffix= used=0 count=1 cells=[b|*****]"_s,
                       u"3: title= suffix= used=0 count=0 cells=[データがありません]"_s};
    // The marker must fill the whole line: letter case is ignored, blanks and extra letters are
    // not. All three lines stay items and used keeps its -1.
    QTest::newRow("marker with a blank is an item")
        << u" [ENABLED]\r\n[ENABLED] \r\n[ENABLED]x"_s
        << QStringList{u"sections 1, MaxItems 3"_s,
                       u"1: title= suffix= used=-1 count=3 cells=[ [ENABLED]|[ENABLED] |[ENABLED]x|]"_s};
    // The kind of a line is read from its very first character, with no trimming. Even a line of
    // three blanks is an item, whereas a line with nothing in it is not.
    QTest::newRow("leading blank makes an item")
        << u" ;c\r\n @s\r\n =t\r\n   \r\n\t;"_s
        << QStringList{u"sections 1, MaxItems 5"_s,
                       u"1: title= suffix= used=-1 count=5 cells=[ ;c| @s| =t|   |\t;|]"_s};
    // The second terminator is the only line of section 2, so that section exists with no items,
    // and "b" belongs to section 3.
    QTest::newRow("two terminators in a row")
        << u"a\r\n*****\r\n*****\r\nb"_s
        << QStringList{u"sections 3, MaxItems 2"_s, u"1: title= suffix= used=-1 count=1 cells=[a|*****]"_s,
                       u"2: title= suffix= used=-1 count=0 cells=[データがありません]"_s,
                       u"3: title= suffix= used=-1 count=1 cells=[b|]"_s};
    QTest::newRow("later title and suffix win, anywhere in the section")
        << u"=first\r\n@x\r\nitem\r\n=second\r\n;note\r\n@y\r\n*****"_s
        << QStringList{u"sections 1, MaxItems 2"_s, u"1: title=second suffix=y used=-1 count=1 cells=[item|*****]"_s};
    // MaxItems is the highest cell position that any line reached, and a line that is no item
    // stands at count + 1. The item takes cell 1, the bare = and @ behind it stand at position 2,
    // so MaxItems is 2 without any terminator.
    QTest::newRow("bare title and suffix lines empty them")
        << u"=t\r\n@s\r\nitem\r\n=\r\n@\r\n"_s
        << QStringList{u"sections 1, MaxItems 2"_s, u"1: title= suffix= used=-1 count=1 cells=[item|]"_s};
    // Only the first character is taken off, so "=@title" gives the title "@title" and "@=suffix"
    // the suffix "=suffix", which describe prints as suffix==suffix.
    QTest::newRow("comments and kinds are decided by the first character only")
        << u";=not a title\r\n=@title\r\n@=suffix\r\n;;\r\n*****"_s
        << QStringList{u"sections 1, MaxItems 1"_s,
                       u"1: title=@title suffix==suffix used=-1 count=0 cells=[データがありません]"_s};
    // Sections 1 and 3 both reach cell 4: the first with three items and a terminator, the last
    // with four items and the end of the file.
    QTest::newRow("longest section sets MaxItems")
        << u"a\r\nb\r\nc\r\n*****\r\nd\r\n*****\r\ne\r\nf\r\ng\r\nh"_s
        << QStringList{u"sections 3, MaxItems 4"_s, u"1: title= suffix= used=-1 count=3 cells=[a|b|c|*****]"_s,
                       u"2: title= suffix= used=-1 count=1 cells=[d|*****]"_s,
                       u"3: title= suffix= used=-1 count=4 cells=[e|f|g|h|]"_s};

    // Line ends: CR LF, a lone CR and a lone LF each end a line.
    const QStringList twoItems{u"sections 1, MaxItems 2"_s, u"1: title= suffix= used=-1 count=2 cells=[a|b|]"_s};
    QTest::newRow("cr lf") << u"a\r\nb"_s << twoItems;
    QTest::newRow("lone cr") << u"a\rb"_s << twoItems;
    QTest::newRow("lone lf") << u"a\nb"_s << twoItems;
    QTest::newRow("line end at the end adds no line") << u"a\r\nb\r\n"_s << twoItems;
    QTest::newRow("lone lf at the end adds no line") << u"a\nb\n"_s << twoItems;
    QTest::newRow("lone cr at the end adds no line") << u"a\rb\r"_s << twoItems;
    // The text splits into a, b, c, d, an empty line, =t, another empty line and *****. The run CR
    // CR LF is a lone CR that ends the title and then one CR LF pair that ends an empty line.
    // Empty lines take no cell, so the terminator lies in cell 5.
    QTest::newRow("mixed") << u"a\r\nb\rc\nd\n\r=t\r\r\n*****\n"_s
                           << QStringList{u"sections 1, MaxItems 5"_s,
                                          u"1: title=t suffix= used=-1 count=4 cells=[a|b|c|d|*****]"_s};
    // Between the LF and the CR lies an empty line, which gives no item, so the tables equal those
    // of the plain two-item text.
    QTest::newRow("lf cr is two line ends") << u"a\n\rb"_s << twoItems;
    QTest::newRow("only line ends") << u"\r\n\n\r"_s
                                    << QStringList{u"sections 1, MaxItems 1"_s,
                                                   u"1: title= suffix= used=-1 count=0 cells=[データがありません]"_s};
    QTest::newRow("terminator with lone lf ends the section")
        << u"a\n*****\nb\n"_s
        << QStringList{u"sections 2, MaxItems 2"_s, u"1: title= suffix= used=-1 count=1 cells=[a|*****]"_s,
                       u"2: title= suffix= used=-1 count=1 cells=[b|]"_s};
}

void TestSectionReader::tablesFromText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    SectionTables tables;
    // The text goes in already decoded, so a failure here concerns the splitting or the tables and
    // not an encoding.
    const LoadResult result = ReadSectionsFromText(text, tables);
    QVERIFY2(result.ok, qPrintable(result.reason));
    QCOMPARE(describe(tables), expected);
}

void TestSectionReader::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QStringList>("expected");

    // The first five rows hold this same text in different bytes and share one expected result.
    // Two items and the terminator make MaxItems 3.
    const QString text = u"=いつ\r\n①\r\n～\r\n*****\r\n"_s;
    const QStringList tables{u"sections 1, MaxItems 3"_s,
                             u"1: title=いつ suffix= used=-1 count=2 cells=[①|～|*****]"_s};

    QTest::newRow("utf-8") << encoded(QStringConverter::Utf8, text) << TextEncoding::Utf8 << tables;
    // The mark must go, or the title line would begin with it and be an item.
    QTest::newRow("utf-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + encoded(QStringConverter::Utf8, text) << TextEncoding::Utf8 << tables;
    QTest::newRow("utf-16 little endian")
        << QByteArray("\xFF\xFE") + encoded(QStringConverter::Utf16LE, text) << TextEncoding::Utf16LE << tables;
    QTest::newRow("utf-16 big endian") << QByteArray("\xFE\xFF") + encoded(QStringConverter::Utf16BE, text)
                                       << TextEncoding::Utf16BE << tables;
    // ① exists only in the Windows form of Shift_JIS; 表 ends in the byte of a
    // backslash; ～ is U+FF5E there, not the wave dash of plain JIS.
    QTest::newRow("shift_jis") << QByteArray("=\x82\xA2\x82\xC2\r\n\x87\x40\r\n\x81\x60\r\n*****\r\n")
                               << TextEncoding::ShiftJis << tables;
    // The bytes 95 5C are one letter, and the 5C that follows them on the second line is a real
    // backslash. Looking at single bytes would confuse the two.
    QTest::newRow("shift_jis trail byte is no backslash")
        << QByteArray("=\x95\x5C\r\n\x95\x5C\\\r\n") << TextEncoding::ShiftJis
        << QStringList{u"sections 1, MaxItems 1"_s, u"1: title=表 suffix= used=-1 count=1 cells=[表\\|]"_s};
    // Bytes valid as UTF-8 for a long way before the first Shift_JIS letter.
    QTest::newRow("shift_jis after a long plain start")
        << QByteArray(5000, 'a') + QByteArray("\r\n=\x82\xA2\x82\xC2\r\n") << TextEncoding::ShiftJis
        << QStringList{u"sections 1, MaxItems 2"_s,
                       u"1: title=いつ suffix= used=-1 count=1 cells=[%1|]"_s.arg(QString(5000, u'a'))};
    // A letter across the first few kilobytes must not look like broken UTF-8.
    QTest::newRow("utf-8 letter across the first 4096 bytes")
        << QByteArray(4095, 'b') + encoded(QStringConverter::Utf8, u"あ"_s) << TextEncoding::Utf8
        << QStringList{u"sections 1, MaxItems 1"_s,
                       u"1: title= suffix= used=-1 count=1 cells=[%1あ|]"_s.arg(QString(4095, u'b'))};
    // E3 81 begins a three-byte UTF-8 letter whose last byte is absent, so the bytes as a whole
    // are not valid UTF-8. Read as Shift_JIS, the same pair is the complete letter 縺.
    QTest::newRow("utf-8 cut inside its last letter is shift_jis")
        << QByteArray("abc\xE3\x81") << TextEncoding::ShiftJis
        << QStringList{u"sections 1, MaxItems 1"_s, u"1: title= suffix= used=-1 count=1 cells=[abc縺|]"_s};
    // Broken sequences show as the replacement character, not as a control
    // character that a label would hide.
    QTest::newRow("shift_jis broken sequences")
        << QByteArray("\x82\x20x\r\n\xA0y\r\n") << TextEncoding::ShiftJis
        << QStringList{u"sections 1, MaxItems 2"_s, u"1: title= suffix= used=-1 count=2 cells=[\uFFFD x|\uFFFDy|]"_s};
    // An old end-of-file mark (the byte 0x1A) does not keep a broken sequence
    // from showing as the replacement character.
    QTest::newRow("shift_jis broken sequence before an end-of-file mark")
        << QByteArray("\x82\x20x\r\n;\x1A") << TextEncoding::ShiftJis
        << QStringList{u"sections 1, MaxItems 2"_s, u"1: title= suffix= used=-1 count=1 cells=[\uFFFD x|]"_s};
    // A lead byte with nothing behind it is broken too, not dropped.
    QTest::newRow("shift_jis lead byte at the very end")
        << QByteArray("=\x82\xA2\r\nabc\x82") << TextEncoding::ShiftJis
        << QStringList{u"sections 1, MaxItems 1"_s, u"1: title=い suffix= used=-1 count=1 cells=[abc\uFFFD|]"_s};
    // Every control byte is itself, including the three that ICU's table swaps.
    QTest::newRow("shift_jis control bytes are themselves")
        << QByteArray("\x82\xA0\x1A\x1C\x7F\x01") << TextEncoding::ShiftJis
        << QStringList{u"sections 1, MaxItems 1"_s, u"1: title= suffix= used=-1 count=1 cells=[あ\x1A\x1C\x7F\x01|]"_s};
    // Half a unit at the end shows as the replacement character, even alone.
    QTest::newRow("utf-16 little endian, one odd byte after the mark")
        << QByteArray("\xFF\xFEx") << TextEncoding::Utf16LE
        << QStringList{u"sections 1, MaxItems 1"_s, u"1: title= suffix= used=-1 count=1 cells=[\uFFFD|]"_s};
    QTest::newRow("utf-16 big endian, one odd byte after the mark")
        << QByteArray("\xFE\xFFx") << TextEncoding::Utf16BE
        << QStringList{u"sections 1, MaxItems 1"_s, u"1: title= suffix= used=-1 count=1 cells=[\uFFFD|]"_s};
    // The literal is split because the "a" is a hex digit and would otherwise join the escape
    // \xFE. The length 7 is given because the zero bytes would end a plain C string early: two
    // bytes of mark, four for "ab" and the odd one.
    QTest::newRow("utf-16 little endian, odd last byte")
        << QByteArray("\xFF\xFE"
                      "a\0b\0x",
                      7)
        << TextEncoding::Utf16LE
        << QStringList{u"sections 1, MaxItems 1"_s, u"1: title= suffix= used=-1 count=1 cells=[ab\uFFFD|]"_s};
    // Files are decoded a piece at a time; where the pieces fall must not
    // show: not in a letter, not for a U+FEFF that begins a piece, not for
    // a first broken sequence far behind the first piece.
    QTest::newRow("utf-8 letters across many pieces")
        << encoded(QStringConverter::Utf8, u"=あ\r\n"_s + QString(3'000'000, u'い')) << TextEncoding::Utf8
        << QStringList{u"sections 1, MaxItems 1"_s,
                       u"1: title=あ suffix= used=-1 count=1 cells=[%1|]"_s.arg(QString(3'000'000, u'い'))};
    // U+FEFF counts as a byte-order mark only at the very start of the file. Behind 4095 other
    // bytes it is text and must stay in the item.
    QTest::newRow("utf-8 zero width no-break space at a piece start")
        << QByteArray(4095, 'b') + QByteArray("\xEF\xBB\xBFx") << TextEncoding::Utf8
        << QStringList{u"sections 1, MaxItems 1"_s,
                       u"1: title= suffix= used=-1 count=1 cells=[%1\uFEFFx|]"_s.arg(QString(4095, u'b'))};
    // Nine million plain letters read the same in UTF-8 and Shift_JIS, so only the title behind
    // them settles the encoding. A check limited to the start would choose UTF-8. The title line
    // stands behind the item, which is why MaxItems is 2.
    QTest::newRow("shift_jis behind megabytes of plain text")
        << QByteArray(9'000'000, 'a') + QByteArray("\r\n=\x82\xA2\x82\xC2\r\n") << TextEncoding::ShiftJis
        << QStringList{u"sections 1, MaxItems 2"_s,
                       u"1: title=いつ suffix= used=-1 count=1 cells=[%1|]"_s.arg(QString(9'000'000, u'a'))};
    // No bytes at all are valid UTF-8, so this loads successfully with no sections rather than
    // failing.
    QTest::newRow("empty file") << QByteArray() << TextEncoding::Utf8 << QStringList{u"sections 0, MaxItems 0"_s};
    QTest::newRow("only a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") << TextEncoding::Utf8 << QStringList{u"sections 0, MaxItems 0"_s};
}

void TestSectionReader::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QStringList, expected);

    SectionTables tables;
    const LoadResult result = ReadSectionsFromBytes(bytes, tables);
    QVERIFY2(result.ok, qPrintable(result.reason));
    QCOMPARE(result.encoding, encoding);
    QCOMPARE(describe(tables), expected);

    // The file on disk reads the same as the bytes in memory.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(u"data.dat"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    // Closing writes out what QFile still buffers. ReadSections opens the file anew by its name
    // and could otherwise find it short or empty.
    file.close();
    SectionTables fromFile;
    const LoadResult fileResult = ReadSections(file.fileName(), fromFile);
    QVERIFY2(fileResult.ok, qPrintable(fileResult.reason));
    QCOMPARE(fileResult.encoding, encoding);
    QCOMPARE(describe(fromFile), expected);
}

void TestSectionReader::shiftJisInPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("two-byte letters") << QByteArray("=\x82\xA2\x82\xC2\r\n\x87\x40\x81\x60\r\n")
                                      << u"=いつ\r\n①～\r\n"_s;
    QTest::newRow("trail byte that is a backslash") << QByteArray("\x95\x5C\\\x95\x5C") << u"表\\表"_s;
    // The first two bytes pair up as ｂ, which leaves A0 alone and broken. A decoder that lost its
    // place at a cut could pair the second 82 with A0 instead and give あ.
    QTest::newRow("lead byte as a trail byte") << QByteArray("\x82\x82\xA0x") << u"ｂ\uFFFDx"_s;
    // A byte that cannot complete a letter is kept and read again by itself: the blank behind the
    // first 82 survives, and so does the CR behind the last one, so the line end is not swallowed.
    QTest::newRow("broken sequences") << QByteArray("\x82\x20x\r\n\xA0y\x82\r\n") << u"\uFFFD x\r\n\uFFFDy\uFFFD\r\n"_s;
    // A lead byte is broken only at the end of the whole input. At the end of a mere piece it has
    // to wait for the next piece.
    QTest::newRow("lead byte at the very end") << QByteArray("\x82\xA0\x82") << u"あ\uFFFD"_s;
}

void TestSectionReader::shiftJisInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    // Large files are decoded piece by piece; where the pieces are cut must
    // not show in the text, even inside a letter.
    for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(5), ShiftJisPieceBytes}) {
        // With pieces of one byte, each two-byte letter is cut in half, so the lead byte must be
        // carried over for the text to come out right. The larger sizes move the cuts to other
        // places.
        const DecodedText decoded = decodeShiftJis(bytes, pieceBytes);
        QVERIFY(decoded.ok);
        QCOMPARE(decoded.encoding, TextEncoding::ShiftJis);
        QCOMPARE(decoded.text, text);
    }
}

void TestSectionReader::limits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("lastCount");
    QTest::addColumn<int>("maxItems");
    QTest::addColumn<QString>("lastItem");
    QTest::addColumn<QStringList>("reasonMentions");

    const QString section = u"x\r\n*****\r\n"_s;
    // One copy is an item and a terminator, so each section has count 1 and reaches cell 2.
    QTest::newRow("256 sections") << repeated(section, 256) << true << 256 << 1 << 2 << u"x"_s << QStringList();
    QTest::newRow("a 257th section") << repeated(section, 256) + u"y"_s << false << 0 << 0 << 0 << QString()
                                     << QStringList{u"257"_s, u"513"_s};
    // An empty line yields no item but still opens a section, so it is refused just as a line with
    // text would be.
    QTest::newRow("an empty line behind the 256th section")
        << repeated(section, 256) + u"\r\n"_s << false << 0 << 0 << 0 << QString() << QStringList{u"257"_s};
    // The terminator needs a cell too: behind 32766 items it lies in cell 32767, the last one
    // allowed.
    QTest::newRow("32766 items and a terminator") << section + itemLines(32766) + u"*****\r\n"_s << true << 2 << 32766
                                                  << 32767 << u"項目32766"_s << QStringList();
    // With the file ending right behind the last item, no line needs cell 32768, so one item more
    // fits than in the row before.
    QTest::newRow("32767 items at the end of the file")
        << section + itemLines(32767) << true << 2 << 32767 << 32767 << u"項目32767"_s << QStringList();
    // Section 2 begins on line 3, so its 32767 items fill lines 3 to 32769.
    QTest::newRow("32767 items and a terminator") << section + itemLines(32767) + u"*****\r\n"_s << false << 0 << 0 << 0
                                                  << QString() << QStringList{u"2 番目"_s, u"32767"_s, u"32770"_s};
    QTest::newRow("32767 items and a comment") << section + itemLines(32767) + u";\r\n"_s << false << 0 << 0 << 0
                                               << QString() << QStringList{u"2 番目"_s, u"32770"_s};
}

void TestSectionReader::limits()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, sections);
    QFETCH(int, lastCount);
    QFETCH(int, maxItems);
    QFETCH(QString, lastItem);
    QFETCH(QStringList, reasonMentions);

    SectionTables tables;
    const LoadResult result = ReadSectionsFromText(text, tables);
    QCOMPARE(result.ok, ok);
    // The count columns matter only for a load that succeeds. For a refused one the row's zeros
    // are not compared, and the reason must contain each of the listed numbers.
    if (ok) {
        QVERIFY(result.reason.isEmpty());
        QCOMPARE(tables.sectionCount(), sections);
        QCOMPARE(tables.itemCount(sections), lastCount);
        QCOMPARE(tables.maxItems(), maxItems);
        QCOMPARE(tables.itemText(sections, lastCount), lastItem);
    } else {
        QVERIFY(!result.reason.isEmpty());
        for (const QString &mention : reasonMentions)
            QVERIFY2(result.reason.contains(mention), qPrintable(result.reason));
    }
}

void TestSectionReader::unreadablePath_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("because"); // what the reason says, in the player's words
    // Some cases exist only on Unix, and permissions mean nothing to the superuser.
    QTest::addColumn<bool>("unixOnly");
    QTest::addColumn<bool>("needsPermissions");
    QTest::newRow("missing file") << u"no-such-file.dat"_s << u"見つかりません"_s << false << false;
    QTest::newRow("a folder") << u"folder"_s << u"フォルダー"_s << false << false;
    // The system reports a path that runs through a regular file with an error of its own, but the
    // player is told the same as for a missing file.
    QTest::newRow("below a regular file") << u"plain.dat/inner.dat"_s << u"見つかりません"_s << false << false;
    // Neither may hang the open or the read, nor read on for ever.
    QTest::newRow("a FIFO without a writer") << u"fifo.dat"_s << u"普通のファイルではなく"_s << true << false;
    QTest::newRow("/dev/zero through a link") << u"zero.dat"_s << u"普通のファイルではなく"_s << true << false;
    QTest::newRow("over the size limit") << u"huge.dat"_s << u"大きすぎます"_s << false << false;
    QTest::newRow("a file that may not be read") << u"secret.dat"_s << u"読む権限がありません"_s << true << true;
    QTest::newRow("in a folder that may not be entered")
        << u"closed/inner.dat"_s << u"読む権限がありません"_s << true << true;
}

void TestSectionReader::unreadablePath()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, because);
    QFETCH(bool, unixOnly);
    QFETCH(bool, needsPermissions);
#if defined(Q_OS_UNIX)
    // Each platform looks at only one of the two flags; the macro keeps the compiler from warning
    // about the other. The skips come before anything is created and end only the current row.
    Q_UNUSED(unixOnly);
    if (needsPermissions && ::geteuid() == 0)
        QSKIP("permissions do not stop the superuser");
#else
    Q_UNUSED(needsPermissions);
    if (unixOnly)
        QSKIP("FIFOs, /dev/zero and Unix permissions exist only on Unix");
#endif
    // Every row builds the full set of files and then uses one of them, so the rows differ only in
    // the path they load.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    QFile plain(dir.filePath(u"plain.dat"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("a\r\n");
    plain.close();
#if defined(Q_OS_UNIX)
    // The mode lets the owner read and write, so the refusal must come from the kind of file and
    // not from its permissions.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"fifo.dat"_s)).constData(), 0600), 0);
    QVERIFY(QFile::link(u"/dev/zero"_s, dir.filePath(u"zero.dat"_s)));
#endif
    // Sparse: the limit is checked before anything is read.
    QFile huge(dir.filePath(u"huge.dat"_s));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // The size is taken from the constant, so the test follows when the limit is changed.
    QVERIFY(huge.resize(MaxDataFileBytes + 1));
    huge.close();
#if defined(Q_OS_UNIX)
    QFile secret(dir.filePath(u"secret.dat"_s));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("a\r\n");
    secret.close();
    // Read permission is taken away only after the content is written and the file closed.
    QVERIFY(secret.setPermissions(QFileDevice::WriteOwner));
    QVERIFY(QDir(dir.path()).mkdir(u"closed"_s));
    QFile inner(dir.filePath(u"closed/inner.dat"_s));
    QVERIFY(inner.open(QIODevice::WriteOnly));
    inner.close();
    // Without the execute bit a folder can be listed but nothing in it can be opened. It has to go
    // last, since inner.dat could not be created afterwards.
    QVERIFY(QFile::setPermissions(dir.filePath(u"closed"_s), QFileDevice::WriteOwner | QFileDevice::ReadOwner));
    // Gives back the execute bit so that QTemporaryDir can delete inner.dat. The guard is declared
    // after dir and so runs before dir's destructor, also when a failed check returns early from
    // the test.
    const auto reopen = qScopeGuard([&] {
        QFile::setPermissions(dir.filePath(u"closed"_s),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
#endif

    SectionTables tables;
    // Fills the tables first, so that the section count of 0 checked at the end proves that a
    // failed load empties them and leaves no earlier data behind.
    QVERIFY(ReadSectionsFromText(u"a\r\nb\r\n"_s, tables).ok);
    const LoadResult result = ReadSections(dir.filePath(relativePath), tables);
    QVERIFY(!result.ok);
    QVERIFY(!result.fileRead);
    QVERIFY2(result.reason.contains(because), qPrintable(result.reason));
    QVERIFY2(result.reason.contains(dir.filePath(relativePath)), qPrintable(result.reason));
    QCOMPARE(tables.sectionCount(), 0);
}

// The reasons by the system's error, for the cases a test cannot bring about
// as every user (permissions do not stop the superuser).
void TestSectionReader::openFailureReasons_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("because");
    QTest::newRow("no such file") << ENOENT << u"見つかりません"_s;
    QTest::newRow("a folder on the way is a file") << ENOTDIR << u"見つかりません"_s;
    QTest::newRow("no permission, for the file or a folder on the way") << EACCES << u"読む権限がありません"_s;
    QTest::newRow("a folder") << EISDIR << u"フォルダー"_s;
    // Only the fixed part of the message is checked here, because the system's own words differ
    // between platforms.
    QTest::newRow("anything else keeps the system's words") << EIO << u"開けません"_s;
}

void TestSectionReader::openFailureReasons()
{
    QFETCH(int, error);
    QFETCH(QString, because);
    // The error number is passed in directly, so the path need not exist and no file is touched.
    const QString reason = openFailureReason(error, u"/x/y.dat"_s);
    QVERIFY2(reason.contains(because), qPrintable(reason));
    QVERIFY2(reason.endsWith(u"/x/y.dat"_s), qPrintable(reason));
}

// The line split's fast path finds the first line end wherever it lies
// against its blocks of eight.
void TestSectionReader::lineEndSearch()
{
    // Lengths from 0 to 29 give up to three full blocks of eight with every possible remainder
    // from 0 to 7, including text shorter than one block.
    for (int length = 0; length < 30; ++length) {
        // The round with at equal to length plants no line end. The search must then return the
        // end pointer, whose distance from the start is again at.
        for (int at = 0; at <= length; ++at) {
            for (const char16_t end : {u'\r', u'\n'}) {
                std::u16string text(std::size_t(length), u'あ');
                // Every third unit is 0x0B, which lies between LF (0x0A) and CR (0x0D). A search
                // that tested for a range instead of the two exact values would stop there too
                // early.
                for (int i = 0; i < length; ++i)
                    text[std::size_t(i)] = char16_t(i % 3 == 0 ? u'\x0B' : u'あ' + i); // close to the line ends
                if (at < length)
                    text[std::size_t(at)] = end;
                const char16_t *begin = text.data();
                QCOMPARE(findLineEnd(begin, begin + length) - begin, qsizetype(at));
            }
        }
    }
}

void TestSectionReader::secondLoadReplacesFirst()
{
    SectionTables tables;
    // The first load sets everything a section can carry, in two sections, so that anything left
    // over from it would show after the much smaller second load.
    QVERIFY(ReadSectionsFromText(u"=a\r\n@s\r\nx\r\ny\r\nz\r\n*****\r\n[ENABLED]\r\nw"_s, tables).ok);
    QVERIFY(ReadSectionsFromText(u"q"_s, tables).ok);
    const QStringList expected{u"sections 1, MaxItems 1"_s, u"1: title= suffix= used=-1 count=1 cells=[q|]"_s};
    QCOMPARE(describe(tables), expected);
    // These two cells held "y" and "w" after the first load. They lie outside the new tables and
    // must read as empty, not as old text.
    QCOMPARE(tables.itemText(1, 2), QString());
    QCOMPARE(tables.itemText(2, 1), QString());
}

} // namespace porukano

// Supplies a main function with a QCoreApplication, so the tests run without a display. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(porukano::TestSectionReader)
#include "tst_sectionreader.moc"
