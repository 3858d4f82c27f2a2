#include "DataDocument.h"
#include "DocumentEdits.h"
#include "ItemRules.h"
#include "SectionReader.h"
#include "SectionTables.h"
#include "ShiftJisEncoder.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// Through the program's own table, which needs no ICU (a Qt for Windows has
// none).
QByteArray sjis(const QString &text)
{
    return encodeShiftJis(text).value_or(QByteArray());
}

QByteArray utf16(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

QByteArray sampleBytes()
{
    QFile file(QStringLiteral(PORUKANO_SAMPLE_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A file with every kind of line, in the order the game allows: a title
// after items, two suffix lines, a marker in small letters, blanks in odd
// places and look-alikes that stay items.
const QString kVaried =
    u";見本\r\n=いつ\r\n朝\r\n\r\n 夜\r\n*****\r\n[enabled]\r\n=予備\r\n ;空白のあとのセミコロン\r\n"
    u"***** \r\n　全角の空白\r\n*****\r\n雨\r\n@で\r\n=どこで\r\n@\r\n\t=タブ\r\n*****\r\n"_s;

// What the loader makes of the bytes, in a form that compares whole.
QStringList loaded(QByteArrayView bytes)
{
    SectionTables tables;
    const LoadResult result = ReadSectionsFromBytes(bytes, tables);
    if (!result.ok)
        return {u"failed: "_s + result.reason};
    QStringList out;
    for (int s = 1; s <= tables.sectionCount(); ++s) {
        QStringList items;
        for (int k = 1; k <= tables.itemCount(s); ++k)
            items << tables.itemText(s, k);
        out << u"%1|%2|%3|%4"_s.arg(tables.rowTitle(s), tables.itemSuffix(s))
                   .arg(tables.isDealt(s) ? u"dealt"_s : u"marked"_s, items.join(u'/'));
    }
    return out;
}

// The same form from what the editor shows.
QStringList shown(const DocumentContent &content)
{
    QStringList out;
    for (const DocumentSection &section : content.sections) {
        out << u"%1|%2|%3|%4"_s.arg(section.title(), section.suffix())
                   .arg(section.isMarked() ? u"marked"_s : u"dealt"_s, section.items().join(u'/'));
    }
    return out;
}

// A message with the isolates around the file's text taken out.
QString plain(QString message)
{
    message.remove(QChar(0x2068));
    message.remove(QChar(0x2069));
    return message;
}

QList<QByteArray> byteLines(const QByteArray &bytes)
{
    return bytes.split('\n');
}

using Edit = std::function<DocumentEdit(const DocumentContent &)>;

} // namespace

class TestDataDocument : public QObject
{
    Q_OBJECT

private slots:
    void roundTripUnchanged_data();
    void roundTripUnchanged();
    void editsReadBackAsShown_data();
    void editsReadBackAsShown();
    void changedSampleLineOnly();
    void structureAtTheEdges_data();
    void structureAtTheEdges();
    void meaningChangingItems_data();
    void meaningChangingItems();
    void lookAlikesStayItems_data();
    void lookAlikesStayItems();
    void otherMeaningChangingText();
    void pastedLines();
    void textTheEncodingCannotHold_data();
    void textTheEncodingCannotHold();
    void newFileForms_data();
    void newFileForms();
    void saveAsAnotherForm();
    void emptyTemplate();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void readBackCatchesADifference();
    void limits();
    void undoRestoresEveryKindOfEdit_data();
    void undoRestoresEveryKindOfEdit();
    void fileTextInMessages();
    void sortAndDuplicates();
};

void TestDataDocument::roundTripUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");

    QTest::newRow("shift_jis, CR LF, every kind of line") << sjis(kVaried) << TextEncoding::ShiftJis;
    QString lf = kVaried;
    lf.replace(u"\r\n"_s, u"\n"_s);
    QTest::newRow("utf-8, LF") << lf.toUtf8() << TextEncoding::Utf8;
    QTest::newRow("utf-8 with BOM, CR LF") << QByteArray("\xEF\xBB\xBF") + kVaried.toUtf8() << TextEncoding::Utf8;
    QTest::newRow("utf-16le with BOM") << utf16(QStringConverter::Utf16LE, kVaried) << TextEncoding::Utf16LE;
    QTest::newRow("utf-16be with BOM, LF") << utf16(QStringConverter::Utf16BE, lf) << TextEncoding::Utf16BE;
    QString cr = lf;
    cr.replace(u'\n', u'\r');
    QTest::newRow("shift_jis, lone CR") << sjis(cr) << TextEncoding::ShiftJis;
    QTest::newRow("mixed line ends") << u"=いつ\r\n朝\n夜\r昼\r\n*****\n"_s.toUtf8() << TextEncoding::Utf8;
    QTest::newRow("last line without line end")
        << sjis(u"=いつ\r\n朝\r\n*****\r\n=どこで\r\n駅"_s) << TextEncoding::ShiftJis;
    QTest::newRow("terminator without line end") << u"=いつ\n朝\n*****"_s.toUtf8() << TextEncoding::Utf8;
    QTest::newRow("blank line behind the last terminator") << u"a\n*****\n\n"_s.toUtf8() << TextEncoding::Utf8;
    QTest::newRow("blank-looking lines") << u"=x\n \n\t\n　\n;\n*****\n"_s.toUtf8() << TextEncoding::Utf8;
    QTest::newRow("two terminators in a row") << u"a\r\n*****\r\n*****\r\nb\r\n"_s.toUtf8() << TextEncoding::Utf8;
    QTest::newRow("empty file") << QByteArray() << TextEncoding::Utf8;
    QTest::newRow("only a BOM") << QByteArray("\xEF\xBB\xBF") << TextEncoding::Utf8;
    QTest::newRow("a second BOM is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF=x\n") << TextEncoding::Utf8;
    // Bytes that no decoder turns back into the same bytes are kept as read.
    QTest::newRow("broken shift_jis bytes")
        << QByteArray("=\x82\xA0\r\n\x82\r\n\x81\r\n\xFF\xFE\r\n*****\r\n") << TextEncoding::ShiftJis;
    QTest::newRow("shift_jis with NEC and IBM duplicates")
        << QByteArray("\x87\x90\r\n\x81\xE0\r\n\xFA\x5B\r\n") << TextEncoding::ShiftJis;
    QTest::newRow("odd byte at the end of utf-16")
        << utf16(QStringConverter::Utf16LE, u"a\r\nb"_s) + 'x' << TextEncoding::Utf16LE;
    QTest::newRow("sample.DAT") << sampleBytes() << TextEncoding::ShiftJis;
}

void TestDataDocument::roundTripUnchanged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);

    const DataDocument document = DataDocument::fromBytes(bytes, u"/unused"_s);
    QCOMPARE(document.format().encoding, encoding);
    const DataDocument::Encoded written = document.encode();
    QVERIFY2(written.ok, qPrintable(written.problem));
    QCOMPARE(written.bytes, bytes);
    // What the editor shows is what the game reads.
    QCOMPARE(shown(document.content()), loaded(bytes));

    // And the same through the file system.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"round.DAT"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    DataDocument opened;
    QVERIFY(opened.open(path).ok);
    const DataDocument::SaveResult saved = opened.save();
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void TestDataDocument::editsReadBackAsShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("expected");

    const QByteArray small = sjis(u";頭\r\n=いつ\r\n朝\r\n;間\r\n夜\r\n*****\r\n=どこで\r\n@で\r\n駅\r\n*****\r\n"_s);
    const QStringList before{u"いつ||dealt|朝/夜"_s, u"どこで|で|dealt|駅"_s};
    QCOMPARE(loaded(small), before);

    QTest::newRow("change an item") << small
                                    << Edit([](auto &c) { return DocumentEdits::setItem(c, 0, 1, u"真夜中"_s); })
                                    << QStringList{u"いつ||dealt|朝/真夜中"_s, before[1]};
    QTest::newRow("add items at the end") << small << Edit([](auto &c) {
        return DocumentEdits::insertItems(c, 1, 1, {u"公園"_s, u" =空白のあと"_s});
    }) << QStringList{before[0], u"どこで|で|dealt|駅/公園/ =空白のあと"_s};
    QTest::newRow("insert an item first")
        << small << Edit([](auto &c) { return DocumentEdits::insertItems(c, 0, 0, {u"昼"_s}); })
        << QStringList{u"いつ||dealt|昼/朝/夜"_s, before[1]};
    QTest::newRow("delete an item") << small << Edit([](auto &c) { return DocumentEdits::removeItems(c, 0, {0}); })
                                    << QStringList{u"いつ||dealt|夜"_s, before[1]};
    QTest::newRow("move an item down") << small << Edit([](auto &c) { return DocumentEdits::moveItem(c, 0, 0, 1); })
                                       << QStringList{u"いつ||dealt|夜/朝"_s, before[1]};
    QTest::newRow("new title") << small << Edit([](auto &c) { return DocumentEdits::setTitle(c, 0, u"いつのこと"_s); })
                               << QStringList{u"いつのこと||dealt|朝/夜"_s, before[1]};
    QTest::newRow("title removed") << small << Edit([](auto &c) { return DocumentEdits::setTitle(c, 0, QString()); })
                                   << QStringList{u"||dealt|朝/夜"_s, before[1]};
    QTest::newRow("suffix added") << small << Edit([](auto &c) { return DocumentEdits::setSuffix(c, 0, u"に"_s); })
                                  << QStringList{u"いつ|に|dealt|朝/夜"_s, before[1]};
    QTest::newRow("suffix with a trailing blank")
        << small << Edit([](auto &c) { return DocumentEdits::setSuffix(c, 1, u"で "_s); })
        << QStringList{before[0], u"どこで|で |dealt|駅"_s};
    QTest::newRow("marked") << small << Edit([](auto &c) { return DocumentEdits::setMarked(c, 1, true); })
                            << QStringList{before[0], u"どこで|で|marked|駅"_s};
    QTest::newRow("comment changed") << small
                                     << Edit([](auto &c) { return DocumentEdits::setComment(c, 0, 1, u";中"_s); })
                                     << before;
    QTest::newRow("section added at the end")
        << small << Edit([](auto &c) { return DocumentEdits::insertSection(c, 2, u"だれが"_s); })
        << QStringList{before[0], before[1], u"だれが||dealt|"_s};
    QTest::newRow("section moved up") << small << Edit([](auto &c) { return DocumentEdits::moveSection(c, 1, -1); })
                                      << QStringList{before[1], before[0]};
    QTest::newRow("section removed") << small << Edit([](auto &c) { return DocumentEdits::removeSection(c, 0); })
                                     << QStringList{before[1]};
}

void TestDataDocument::editsReadBackAsShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Edit, edit);
    QFETCH(QStringList, expected);

    DataDocument document = DataDocument::fromBytes(bytes, u"/unused"_s);
    const DocumentEdit result = edit(document.content());
    QVERIFY2(result.ok, qPrintable(result.problem));
    QVERIFY(result.changed);
    document.setContent(result.after);
    QCOMPARE(shown(document.content()), expected);
    const DataDocument::Encoded written = document.encode();
    QVERIFY2(written.ok, qPrintable(written.problem));
    QCOMPARE(loaded(written.bytes), expected);
    QCOMPARE(readBackDifference(document.content(), written.bytes), QString());
    // The file keeps its encoding and its line ends.
    QCOMPARE(decodeDataFile(written.bytes).encoding, TextEncoding::ShiftJis);
    QVERIFY(!QByteArray(written.bytes).replace("\r\n", "").contains('\n'));
}

void TestDataDocument::changedSampleLineOnly()
{
    const QByteArray bytes = sampleBytes();
    DataDocument document = DataDocument::fromBytes(bytes, u"/unused"_s);
    const DocumentEdit edit = DocumentEdits::setItem(document.content(), 1, 0, u"北極の氷の上"_s);
    QVERIFY2(edit.ok, qPrintable(edit.problem));
    document.setContent(edit.after);
    const QByteArray written = document.encode().bytes;

    const QList<QByteArray> before = byteLines(bytes);
    const QList<QByteArray> after = byteLines(written);
    QCOMPARE(after.size(), before.size());
    QStringList changed;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed << decodeShiftJis(before[i]).text + u" -> "_s + decodeShiftJis(after[i]).text;
    QCOMPARE(changed, QStringList{u"南極\r -> 北極の氷の上\r"_s});
}

void TestDataDocument::structureAtTheEdges_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("item behind a last line without line end")
        << QByteArray("=a\r\nx") << Edit([](auto &c) { return DocumentEdits::insertItems(c, 0, 1, {u"y"_s}); })
        << QByteArray("=a\r\nx\r\ny");
    QTest::newRow("section behind a section without terminator")
        << QByteArray("=a\nx\n") << Edit([](auto &c) { return DocumentEdits::insertSection(c, 1, u"b"_s); })
        << QByteArray("=a\nx\n*****\n=b\n*****\n");
    QTest::newRow("last section without terminator moved up")
        << QByteArray("=a\n*****\n=b\nx") << Edit([](auto &c) { return DocumentEdits::moveSection(c, 1, -1); })
        << QByteArray("=b\nx\n*****\n=a\n*****");
    QTest::newRow("every line of a last section removed keeps the section")
        << QByteArray("=a\n*****\nx\n") << Edit([](auto &c) { return DocumentEdits::removeItems(c, 1, {0}); })
        << QByteArray("=a\n*****\n*****\n");
    QTest::newRow("an empty line left last keeps its line end")
        << QByteArray("=a\n*****\n\nx") << Edit([](auto &c) { return DocumentEdits::removeItems(c, 1, {0}); })
        << QByteArray("=a\n*****\n\n");
    QTest::newRow("title goes behind the opening comments")
        << QByteArray(";c\r\nx\r\n*****\r\n") << Edit([](auto &c) { return DocumentEdits::setTitle(c, 0, u"t"_s); })
        << QByteArray(";c\r\n=t\r\nx\r\n*****\r\n");
    QTest::newRow("suffix goes behind the title")
        << QByteArray("=t\nx\n*****\n") << Edit([](auto &c) { return DocumentEdits::setSuffix(c, 0, u"s"_s); })
        << QByteArray("=t\n@s\nx\n*****\n");
    QTest::newRow("the last of two title lines changes")
        << QByteArray("=old\nx\n=t\n*****\n") << Edit([](auto &c) { return DocumentEdits::setTitle(c, 0, u"u"_s); })
        << QByteArray("=old\nx\n=u\n*****\n");
    QTest::newRow("every marker line goes")
        << QByteArray("[ENABLED]\nx\n[enabled]\n*****\n")
        << Edit([](auto &c) { return DocumentEdits::setMarked(c, 0, false); }) << QByteArray("x\n*****\n");
    QTest::newRow("items swap their places around a comment")
        << QByteArray("a\n;c\nb\n*****\n") << Edit([](auto &c) { return DocumentEdits::moveItem(c, 0, 1, -1); })
        << QByteArray("b\n;c\na\n*****\n");
    QTest::newRow("an item added to an empty section goes before its terminator")
        << QByteArray("=t\n*****\n") << Edit([](auto &c) { return DocumentEdits::insertItems(c, 0, 0, {u"x"_s}); })
        << QByteArray("=t\nx\n*****\n");
    QTest::newRow("a comment added at the top")
        << QByteArray(";a\n=t\n*****\n") << Edit([](auto &c) { return DocumentEdits::insertComment(c, 0, 1, u";b"_s); })
        << QByteArray(";a\n;b\n=t\n*****\n");
}

void TestDataDocument::structureAtTheEdges()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Edit, edit);
    QFETCH(QByteArray, written);

    DataDocument document = DataDocument::fromBytes(bytes, u"/unused"_s);
    const DocumentEdit result = edit(document.content());
    QVERIFY2(result.ok, qPrintable(result.problem));
    document.setContent(result.after);
    const DataDocument::Encoded encoded = document.encode();
    QVERIFY2(encoded.ok, qPrintable(encoded.problem));
    QCOMPARE(encoded.bytes, written);
    QCOMPARE(loaded(encoded.bytes), shown(document.content()));
}

void TestDataDocument::meaningChangingItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safeForm");

    QTest::newRow("terminator") << u"*****"_s << u"＊＊＊＊＊"_s;
    QTest::newRow("title line") << u"=いつ"_s << u"＝いつ"_s;
    QTest::newRow("suffix line") << u"@で"_s << u"＠で"_s;
    QTest::newRow("comment line") << u";メモ"_s << u"；メモ"_s;
    QTest::newRow("marker") << u"[ENABLED]"_s << u"［ENABLED］"_s;
    QTest::newRow("marker in small letters") << u"[enabled]"_s << u"［enabled］"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("line break") << u"朝\n夜"_s << u"朝 夜"_s;
    QTest::newRow("CR LF before a title mark") << u"朝\r\n=夜"_s << u"朝 =夜"_s;
    QTest::newRow("only a line break") << u"\n"_s << u" "_s;
}

void TestDataDocument::meaningChangingItems()
{
    QFETCH(QString, text);
    QFETCH(QString, safeForm);

    const TextCheck check = checkItemText(text);
    QVERIFY(!check.ok);
    QVERIFY(!check.problem.isEmpty());
    QCOMPARE(check.safeForm, safeForm);

    const DocumentContent content = DataDocument::fromBytes("=t\nx\n*****\n").content();
    for (const DocumentEdit &edit :
         {DocumentEdits::setItem(content, 0, 0, text), DocumentEdits::insertItems(content, 0, 1, {text})}) {
        QVERIFY(!edit.ok);
        QCOMPARE(edit.problem, check.problem);
        QCOMPARE(edit.safeForm, safeForm);
    }
    if (safeForm.isEmpty())
        return;
    // The offered form is accepted and reads back as the very item.
    const DocumentEdit safe = DocumentEdits::setItem(content, 0, 0, safeForm);
    QVERIFY2(safe.ok, qPrintable(safe.problem));
    DataDocument document = DataDocument::fromBytes("=t\nx\n*****\n");
    document.setContent(safe.after);
    QCOMPARE(loaded(document.encode().bytes), QStringList{u"t||dealt|"_s + safeForm});
}

void TestDataDocument::lookAlikesStayItems_data()
{
    QTest::addColumn<QString>("text");
    // The loader decides by the very first character and compares exactly,
    // so these are items, as written.
    QTest::newRow("blank before a terminator") << u" *****"_s;
    QTest::newRow("blank behind a terminator") << u"***** "_s;
    QTest::newRow("six asterisks") << u"******"_s;
    QTest::newRow("blank before =") << u" =いつ"_s;
    QTest::newRow("tab before ;") << u"\t;x"_s;
    QTest::newRow("marker with a blank") << u"[ENABLED] "_s;
    QTest::newRow("only blanks") << u"   "_s;
    QTest::newRow("full-width =") << u"＝いつ"_s;
}

void TestDataDocument::lookAlikesStayItems()
{
    QFETCH(QString, text);
    QVERIFY(checkItemText(text).ok);
    DataDocument document = DataDocument::fromBytes("=t\n*****\n");
    const DocumentEdit edit = DocumentEdits::insertItems(document.content(), 0, 0, {text});
    QVERIFY(edit.ok);
    document.setContent(edit.after);
    QCOMPARE(loaded(document.encode().bytes), QStringList{u"t||dealt|"_s + text});
}

void TestDataDocument::otherMeaningChangingText()
{
    const DocumentContent content = DataDocument::fromBytes(";c\n=t\n*****\n").content();
    QVERIFY(!DocumentEdits::setTitle(content, 0, u"a\nb"_s).ok);
    QCOMPARE(DocumentEdits::setSuffix(content, 0, u"a\r\nb"_s).safeForm, u"a b"_s);
    const DocumentEdit comment = DocumentEdits::setComment(content, 0, 0, u"no semicolon"_s);
    QVERIFY(!comment.ok);
    QCOMPARE(comment.safeForm, u";no semicolon"_s);
    QVERIFY(DocumentEdits::setComment(content, 0, 0, QString()).ok);
    // A title or suffix may begin with anything: the "=" or "@" before it decides.
    for (const QString &title : {u"*****"_s, u";x"_s, u"[ENABLED]"_s, u"=x"_s}) {
        const DocumentEdit edit = DocumentEdits::setTitle(content, 0, title);
        QVERIFY(edit.ok);
        DataDocument document;
        document.setContent(edit.after);
        QCOMPARE(loaded(document.encode().bytes), QStringList{title + u"||dealt|"_s});
    }
}

void TestDataDocument::pastedLines()
{
    QCOMPARE(DocumentEdits::itemsFromPastedText(u"朝\r\n\r\n夜\n  \n 昼\r夕方"_s),
             (QStringList{u"朝"_s, u"夜"_s, u" 昼"_s, u"夕方"_s}));
    const DocumentContent content = DataDocument::fromBytes("=t\n*****\n").content();
    const DocumentEdit refused = DocumentEdits::insertItems(content, 0, 0, {u"朝"_s, u"=夜"_s});
    QVERIFY(!refused.ok);
    QVERIFY(plain(refused.problem).startsWith(u"2 行目の「=夜」"_s));
}

void TestDataDocument::textTheEncodingCannotHold_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("safeForm");

    QTest::newRow("emoji") << u"🍣屋"_s << u"🍣"_s << QString();
    QTest::newRow("wave dash of an input method") << u"朝〜夜"_s << u"〜"_s << u"朝～夜"_s;
    QTest::newRow("accented letter") << u"café"_s << u"é"_s << QString();
    QTest::newRow("hangul") << u"안녕"_s << u"안"_s << QString();
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QString(QChar(0xD800)) << QString();
}

void TestDataDocument::textTheEncodingCannotHold()
{
    QFETCH(QString, item);
    QFETCH(QString, character);
    QFETCH(QString, safeForm);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"sjis.DAT"_s);
    const QByteArray original = sjis(u"=いつ\r\n朝\r\n*****\r\n=どこで\r\n駅\r\n*****\r\n"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    DataDocument document;
    QVERIFY(document.open(path).ok);
    const DocumentEdit edit = DocumentEdits::insertItems(document.content(), 1, 1, {item});
    QVERIFY(edit.ok); // the encoding is the file's matter, not the item's
    document.setContent(edit.after);

    const DataDocument::SaveResult saved = document.save();
    QVERIFY(!saved.ok);
    QVERIFY2(plain(saved.message).contains(u"セクション 2「どこで」の項目 2「%1」"_s.arg(item)),
             qPrintable(saved.message));
    QVERIFY2(plain(saved.message).contains(u"Shift_JIS で書けない文字「%1」"_s.arg(character)),
             qPrintable(saved.message));
    QCOMPARE(saved.where.section, 1);
    QCOMPARE(saved.where.item, 1);
    QCOMPARE(document.encode().safeForm, safeForm);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
    QVERIFY(!file.readAll().contains('?'));

    // A UTF-8 file holds the same item, unless it is no character at all.
    if (item.size() == 1 && item.front().isSurrogate()) {
        DataDocument utf8 = DataDocument::fromBytes(u"=いつ\n*****\n"_s.toUtf8());
        utf8.setContent(DocumentEdits::insertItems(utf8.content(), 0, 0, {item}).after);
        QVERIFY(!utf8.encode().ok);
        return;
    }
    DataDocument utf8 = DataDocument::fromBytes(u"=いつ\n*****\n"_s.toUtf8());
    utf8.setContent(DocumentEdits::insertItems(utf8.content(), 0, 0, {item}).after);
    QCOMPARE(loaded(utf8.encode().bytes), QStringList{u"いつ||dealt|"_s + item});
}

void TestDataDocument::newFileForms_data()
{
    QTest::addColumn<DataFileFormat>("format");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("utf-8 with LF") << DataFileFormat::newFileDefault()
                                   << u"=いつ\n朝\n*****\n=どこで\n@で\n*****\n"_s.toUtf8();
    QTest::newRow("shift_jis with CR LF")
        << DataFileFormat::legacy() << sjis(u"=いつ\r\n朝\r\n*****\r\n=どこで\r\n@で\r\n*****\r\n"_s);
}

void TestDataDocument::newFileForms()
{
    QFETCH(DataFileFormat, format);
    QFETCH(QByteArray, written);

    // A starter's own bytes (here UTF-16 with CR) do not decide the new file's form.
    DataDocument document =
        DataDocument::fromTemplate(utf16(QStringConverter::Utf16LE, u"=いつ\r朝\r*****\r=どこで\r@で\r*****"_s));
    QVERIFY(document.isUntitled());
    QVERIFY(!document.formatIsFixed());
    QTemporaryDir dir;
    const QString path = dir.filePath(u"new.DAT"_s);
    const DataDocument::SaveResult saved = document.saveAs(path, format);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(document.path(), path);
    QCOMPARE(document.format(), format);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written);
    // Windows replaces no file that is still open.
    file.close();

    // From now on Save keeps the form.
    document.setContent(DocumentEdits::setItem(document.content(), 0, 0, u"夜"_s).after);
    QVERIFY(document.save().ok);
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    const QByteArray resaved = again.readAll();
    QCOMPARE(decodeDataFile(resaved).encoding, format.encoding);
    QCOMPARE(resaved.count("\r\n"), format.lineEnd == LineEnd::CrLf ? 6 : 0);
}

void TestDataDocument::saveAsAnotherForm()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mixed.DAT"_s);
    const QByteArray original = sjis(u"=いつ\r\n朝\n*****\r\n"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    DataDocument document;
    QVERIFY(document.open(path).ok);
    QCOMPARE(document.format(), DataFileFormat::legacy());
    const DocumentContent before = document.content();
    document.setContent(DocumentEdits::insertItems(before, 0, 1, {u"🍣"_s}).after);
    const DataDocument::SaveResult refused = document.save();
    QVERIFY(!refused.ok);
    QVERIFY2(refused.message.contains(u"UTF-8 を選べば"_s), qPrintable(refused.message));

    // Another form writes every line anew in it, line ends included.
    const QString utf8Path = dir.filePath(u"utf8.DAT"_s);
    QVERIFY(document.saveAs(utf8Path, DataFileFormat::newFileDefault()).ok);
    QCOMPARE(document.format(), DataFileFormat::newFileDefault());
    const auto bytesOf = [](const QString &p) {
        QFile file(p);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QCOMPARE(bytesOf(utf8Path), u"=いつ\n朝\n🍣\n*****\n"_s.toUtf8());
    // Undone back to lines read from the Shift_JIS file, the UTF-8 file
    // still gets none of their Shift_JIS bytes.
    document.setContent(before);
    QVERIFY(document.save().ok);
    QCOMPARE(bytesOf(utf8Path), u"=いつ\n朝\n*****\n"_s.toUtf8());
    // And in the form it was read in, the unchanged file is its old self.
    const QString back = dir.filePath(u"back.DAT"_s);
    QVERIFY(document.saveAs(back, DataFileFormat::legacy()).ok);
    QCOMPARE(bytesOf(back), original);
}

void TestDataDocument::emptyTemplate()
{
    DataDocument document = DataDocument::emptyTemplate();
    QCOMPARE(shown(document.content()),
             (QStringList{u"いつ||dealt|"_s, u"どこで|で|dealt|"_s, u"だれが|が|dealt|"_s, u"何をした||dealt|"_s}));
    QCOMPARE(loaded(document.encode().bytes), shown(document.content()));
}

void TestDataDocument::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("oldFileThere");

    // Root writes into read-only folders, so the failures are ones that
    // stop anyone: a folder that is a regular file, and a name so long that
    // the temporary file beside it cannot have its name.
    QTest::newRow("folder is a regular file") << u"plain-file/data.DAT"_s << false;
    QTest::newRow("no room for the temporary name") << QString(250, u'n') + u".DAT"_s << true;
}

void TestDataDocument::failedSaveKeepsOldFile()
{
    QFETCH(QString, name);
    QFETCH(bool, oldFileThere);

    QTemporaryDir dir;
    {
        QFile plain(dir.filePath(u"plain-file"_s));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a folder");
    }
    const QString path = dir.filePath(name);
    const QByteArray original = sjis(u"=いつ\r\n朝\r\n*****\r\n"_s);
    if (oldFileThere) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        file.write(original);
    }

    DataDocument document = oldFileThere ? DataDocument() : DataDocument::emptyTemplate();
    if (oldFileThere)
        QVERIFY(document.open(path).ok);
    document.setContent(DocumentEdits::insertItems(document.content(), 0, 0, {u"昼"_s}).after);
    const QString pathBefore = document.path();
    const DataDocument::SaveResult saved = document.saveAs(path, DataFileFormat::newFileDefault());
    QVERIFY(!saved.ok);
    QVERIFY2(saved.message.contains(oldFileThere ? u"元のファイルはそのままです"_s : u"ファイルは作られていません"_s),
             qPrintable(saved.message));
    QCOMPARE(document.path(), pathBefore);
    if (oldFileThere) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), original);
    }
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), oldFileThere ? 2 : 1);
}

void TestDataDocument::readBackCatchesADifference()
{
    // A Shift_JIS file whose bytes happen to be valid UTF-8 once its other
    // lines are gone would be read as UTF-8, into other text: "ｱ" followed by
    // "ｰ" in Shift_JIS is the two bytes B1 B0, which UTF-8 refuses, but
    // C3 A9 (ﾃｩ) is "é" in UTF-8.
    DataDocument document = DataDocument::fromBytes(QByteArray("=t\r\n\xC3\xA9\r\n\x82\xA0\r\n*****\r\n"));
    QCOMPARE(document.format().encoding, TextEncoding::ShiftJis);
    QCOMPARE(document.content().sections[0].item(0), u"ﾃｩ"_s);
    document.setContent(DocumentEdits::removeItems(document.content(), 0, {1}).after);
    const QByteArray bytes = document.encode().bytes;
    QCOMPARE(bytes, QByteArray("=t\r\n\xC3\xA9\r\n*****\r\n"));
    QVERIFY(plain(readBackDifference(document.content(), bytes)).contains(u"「ﾃｩ」が「é」になります"_s));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.DAT"_s);
    const DataDocument::SaveResult saved = document.saveAs(path, DataFileFormat::legacy());
    QVERIFY(!saved.ok);
    QVERIFY(!QFile::exists(path));
}

void TestDataDocument::limits()
{
    QString text;
    for (int s = 1; s < SectionTables::MaxSections; ++s)
        text += u"=s%1\n*****\n"_s.arg(s);
    DataDocument document = DataDocument::fromBytes(text.toUtf8());
    const DocumentEdit last = DocumentEdits::insertSection(document.content(), 0, u"x"_s);
    QVERIFY(last.ok);
    QCOMPARE(last.after.sectionCount(), SectionTables::MaxSections);
    const DocumentEdit tooMany = DocumentEdits::insertSection(last.after, 0, u"y"_s);
    QVERIFY(!tooMany.ok);
    QVERIFY(tooMany.problem.contains(u"256"_s));

    // A file already past the limit opens, and may be made smaller.
    DataDocument over = DataDocument::fromBytes((text + u"=a\n*****\n=b\n*****\n"_s).toUtf8());
    QCOMPARE(over.content().sectionCount(), 257);
    QVERIFY(DocumentEdits::removeSection(over.content(), 0).ok);
    QVERIFY(DocumentEdits::setItem(over.content(), 0, 0, u"y"_s).ok == false); // no items there
    QVERIFY(DocumentEdits::setTitle(over.content(), 0, u"t"_s).ok);

    // The line counter: items, and one for the terminator behind them.
    QStringList items;
    for (int k = 0; k < maxItemsPerSection() - 1; ++k)
        items << u"項目%1"_s.arg(k);
    DataDocument big = DataDocument::fromBytes("=big\n*****\n");
    const DocumentEdit full = DocumentEdits::insertItems(big.content(), 0, 0, items + QStringList{u"最後"_s});
    QVERIFY(full.ok);
    QCOMPARE(full.after.sections[0].itemCount(), maxItemsPerSection());
    QCOMPARE(full.after.sections[0].lineCounterPeak(), SectionTables::MaxLineCounter);
    QVERIFY(!DocumentEdits::insertItems(full.after, 0, 0, {u"もう一つ"_s}).ok);
    // Comments and titles do not stay on the counter.
    QVERIFY(DocumentEdits::insertComment(full.after, 0, 0, u";メモ"_s).ok);
    big.setContent(full.after);
    const QByteArray bytes = big.encode().bytes;
    QCOMPARE(readBackDifference(big.content(), bytes), QString());
}

void TestDataDocument::undoRestoresEveryKindOfEdit_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("item") << Edit([](auto &c) { return DocumentEdits::setItem(c, 1, 3, u"変えた"_s); });
    QTest::newRow("items added") << Edit([](auto &c) { return DocumentEdits::insertItems(c, 2, 0, {u"a"_s, u"b"_s}); });
    QTest::newRow("items removed") << Edit([](auto &c) { return DocumentEdits::removeItems(c, 0, {0, 2, 4}); });
    QTest::newRow("item moved") << Edit([](auto &c) { return DocumentEdits::moveItem(c, 3, 2, 1); });
    QTest::newRow("sorted") << Edit([](auto &c) { return DocumentEdits::sortItems(c, 1); });
    QTest::newRow("duplicates removed") << Edit([](auto &c) {
        DocumentContent doubled = DocumentEdits::insertItems(c, 0, 0, {c.sections[0].item(1)}).after;
        return DocumentEdits::removeDuplicateItems(doubled, 0);
    });
    QTest::newRow("title") << Edit([](auto &c) { return DocumentEdits::setTitle(c, 0, u"新"_s); });
    QTest::newRow("suffix") << Edit([](auto &c) { return DocumentEdits::setSuffix(c, 1, QString()); });
    QTest::newRow("marker") << Edit([](auto &c) { return DocumentEdits::setMarked(c, 0, true); });
    QTest::newRow("comment changed") << Edit([](auto &c) { return DocumentEdits::setComment(c, 0, 0, u";x"_s); });
    QTest::newRow("comment added") << Edit([](auto &c) { return DocumentEdits::insertComment(c, 1, 0, u";x"_s); });
    QTest::newRow("comment removed") << Edit([](auto &c) { return DocumentEdits::removeComment(c, 0, 1); });
    QTest::newRow("section added") << Edit([](auto &c) { return DocumentEdits::insertSection(c, 1, u"新"_s); });
    QTest::newRow("section removed") << Edit([](auto &c) { return DocumentEdits::removeSection(c, 2); });
    QTest::newRow("section moved") << Edit([](auto &c) { return DocumentEdits::moveSection(c, 0, 1); });
}

void TestDataDocument::undoRestoresEveryKindOfEdit()
{
    QFETCH(Edit, edit);
    const QByteArray bytes = sampleBytes();
    DataDocument document = DataDocument::fromBytes(bytes, u"/unused"_s);
    const DocumentContent before = document.content();
    const DocumentEdit result = edit(before);
    QVERIFY2(result.ok, qPrintable(result.problem));
    QVERIFY(result.changed);
    QVERIFY(!result.label.isEmpty());

    document.setContent(result.after);
    const QByteArray edited = document.encode().bytes;
    QVERIFY(edited != bytes);
    // Undo puts back the content from before, untouched by the edit, and
    // with it the very bytes; redo brings the edit back.
    document.setContent(before);
    QCOMPARE(document.encode().bytes, bytes);
    document.setContent(result.after);
    QCOMPARE(document.encode().bytes, edited);
    QCOMPARE(loaded(edited), shown(result.after));
}

void TestDataDocument::fileTextInMessages()
{
    // A title that looks like a placeholder stays what it is, and a
    // direction control in the file's text is shut in with it.
    const DataDocument document = DataDocument::fromTemplate(u"=%2 %3\u202E\nx\n*****\n"_s.toUtf8());
    const DataDocument::Encoded encoded = document.encode(DataFileFormat::legacy());
    QVERIFY(!encoded.ok);
    QVERIFY2(encoded.problem.startsWith(u"セクション 1 のタイトル「\u2068%2 %3\u202E\u2069」には"_s),
             qPrintable(encoded.problem));
    QCOMPARE(sectionLabel(document.content(), 0), u"セクション 1「\u2068%2 %3\u202E\u2069」"_s);
    const DocumentEdit removed = DocumentEdits::removeItems(document.content(), 0, {0});
    QCOMPARE(removed.label, u"項目「\u2068x\u2069」の削除"_s);
}

void TestDataDocument::sortAndDuplicates()
{
    const DocumentContent content =
        DataDocument::fromBytes(u"=t\nさくら\n;c\nあさ\n項目10\nさくら\n項目9\nアサ\n*****\n"_s.toUtf8()).content();
    const DocumentEdit sorted = DocumentEdits::sortItems(content, 0);
    QVERIFY(sorted.ok);
    const QStringList order = sorted.after.sections[0].items();
    QVERIFY(order.indexOf(u"あさ"_s) < order.indexOf(u"さくら"_s));
    QVERIFY(order.indexOf(u"項目9"_s) < order.indexOf(u"項目10"_s));
    QCOMPARE(sorted.after.sections[0].comment(0), u";c"_s);

    const DocumentEdit unique = DocumentEdits::removeDuplicateItems(content, 0);
    QVERIFY(unique.ok);
    QCOMPARE(unique.after.sections[0].items(),
             (QStringList{u"さくら"_s, u"あさ"_s, u"項目10"_s, u"項目9"_s, u"アサ"_s}));
    QVERIFY(unique.label.contains(u"1 個"_s));
    QVERIFY(!DocumentEdits::removeDuplicateItems(unique.after, 0).changed);
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestDataDocument)
#include "tst_datadocument.moc"
