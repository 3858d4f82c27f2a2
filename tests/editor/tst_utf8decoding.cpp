// The editor's UTF-8 decoding must give, byte for byte, the text the game's
// reader decodes from the same bytes, whether the bytes are UTF-8 or not, and
// say which they were; it is used on pieces of a file, so a piece that ends
// inside a sequence or begins with a mark must come out as the game's would.

#include "Utf8Decoding.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The game's reader over one run of bytes on its own.
struct Reference
{
    QString text;
    bool valid = true;
};

Reference gameDecoding(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    Reference reference;
    reference.text = decoder.decode(bytes);
    reference.valid = !decoder.hasError();
    return reference;
}

// Units written where the decoding may not reach: a write past its room
// shows as a changed guard.
constexpr char16_t kGuard = u'\xA5A5';
constexpr qsizetype kGuards = 16;

} // namespace

class Utf8DecodingTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheGame_data();
    void matchesTheGame();
    void longRunsWithOneFault_data();
    void longRunsWithOneFault();
    void randomBytes();
};

void Utf8DecodingTest::matchesTheGame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    const QByteArray kanji = u"ポルカノ、言葉の組み合わせ。漢字かな交じり"_s.toUtf8();
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ascii") << QByteArray("plain words, 123 ~!") << true;
    QTest::newRow("kana and kanji") << kanji << true;
    QTest::newRow("four-byte emoji") << QByteArray("\xF0\x9F\x8E\x89 party \xF0\x9F\x98\x80") << true;
    QTest::newRow("highest scalar") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("U+FFFF and U+FFFE") << QByteArray("a\xEF\xBF\xBF"
                                                     "b\xEF\xBF\xBE"
                                                     "c")
                                       << true;
    QTest::newRow("other noncharacters") << QByteArray("\xEF\xB7\x90\xEF\xB7\xAF\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBE")
                                         << true;
    QTest::newRow("mark at the start") << QByteArray("\xEF\xBB\xBF") + kanji << true;
    QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << true;
    QTest::newRow("mark inside") << kanji + QByteArray("\xEF\xBB\xBF") + kanji << true;
    QTest::newRow("two marks at the start") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << true;
    QTest::newRow("NUL bytes") << QByteArray("a\0b\0\0", 5) + kanji + QByteArray(1, '\0') << true;
    QTest::newRow("cut two-byte sequence at the end") << kanji + QByteArray("\xC3") << false;
    QTest::newRow("cut three-byte sequence at the end") << kanji + QByteArray("\xE3\x81") << false;
    QTest::newRow("cut four-byte sequence at the end") << kanji + QByteArray("\xF0\x9F\x8E") << false;
    QTest::newRow("cut sequence inside") << QByteArray("a\xE3\x81"
                                                       "b")
                                         << false;
    QTest::newRow("overlong NUL") << QByteArray("a\xC0\x80"
                                                "b")
                                  << false;
    QTest::newRow("overlong slash") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("overlong four-byte") << QByteArray("\xF0\x80\x80\xAF") << false;
    QTest::newRow("CESU surrogate pair") << QByteArray("x\xED\xA0\xBD\xED\xB8\x80y") << false;
    QTest::newRow("lone low surrogate") << QByteArray("\xED\xB0\x80") << false;
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\xBF"
                                                           "a\x8F")
                                             << false;
    QTest::newRow("continuation at the start of a piece") << QByteArray("\x81\x82") + kanji << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("five-byte form") << QByteArray("\xF8\x88\x80\x80\x80") << false;
    QTest::newRow("bytes never in UTF-8") << QByteArray("\xFE\xFF\xC1\xBF\xF5\x80") << false;
    QTest::newRow("Shift_JIS") << QByteArray("\x83\x7C\x83\x8B\x83\x4A\x83\x6D") << false;
    QTest::newRow("mark then broken bytes") << QByteArray("\xEF\xBB\xBF\xFF") + kanji << false;
}

void Utf8DecodingTest::matchesTheGame()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    const Reference reference = gameDecoding(bytes);
    QCOMPARE(reference.valid, valid); // the row says what the game decides

    // Into a place inside a larger buffer, with room for bytes.size() units.
    QList<QChar> buffer(kGuards + bytes.size() + kGuards, QChar(kGuard));
    const Utf8Decoded decoded = decodeUtf8Into(bytes, buffer.data() + kGuards, bytes.size());
    QCOMPARE(decoded.valid, valid);
    QCOMPARE(QString(buffer.constData() + kGuards, decoded.units), reference.text);
    for (qsizetype i = 0; i < kGuards; ++i) {
        QCOMPARE(buffer[i].unicode(), kGuard);
        QCOMPARE(buffer[kGuards + bytes.size() + i].unicode(), kGuard);
    }

    // With room for the text alone it fits; with one unit less it is not
    // written at all, and nothing goes past the room.
    std::fill(buffer.begin(), buffer.end(), QChar(kGuard));
    const qsizetype room = reference.text.size();
    const Utf8Decoded exact = decodeUtf8Into(bytes, buffer.data() + kGuards, room);
    QCOMPARE(exact.valid, valid);
    QCOMPARE(QString(buffer.constData() + kGuards, exact.units), reference.text);
    QCOMPARE(buffer[kGuards + room].unicode(), kGuard);
    if (room > 0) {
        std::fill(buffer.begin(), buffer.end(), QChar(kGuard));
        const Utf8Decoded tooSmall = decodeUtf8Into(bytes, buffer.data() + kGuards, room - 1);
        QVERIFY(!tooSmall.valid);
        QCOMPARE(tooSmall.units, 0);
        QCOMPARE(buffer[kGuards + room - 1].unicode(), kGuard);
    }

    bool stringValid = !valid;
    QCOMPARE(decodeUtf8(bytes, &stringValid), reference.text);
    QCOMPARE(stringValid, valid);
}

void Utf8DecodingTest::longRunsWithOneFault_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<double>("where"); // how far into the run, 0 to 1

    QTest::newRow("none") << QByteArray() << 0.5;
    QTest::newRow("broken byte near the start") << QByteArray("\xFF") << 0.0;
    QTest::newRow("CESU surrogate in the middle") << QByteArray("\xED\xA0\x80") << 0.5;
    QTest::newRow("overlong near the end") << QByteArray("\xC1\x81") << 1.0;
    QTest::newRow("mark in the middle") << QByteArray("\xEF\xBB\xBF") << 0.5;
}

// A run as long as the pieces of a huge item, so that a fault anywhere in it
// makes the whole run be decoded as the game decodes it.
void Utf8DecodingTest::longRunsWithOneFault()
{
    QFETCH(QByteArray, fault);
    QFETCH(double, where);
    const QByteArray unit = u"言葉あ😀a"_s.toUtf8();
    QByteArray bytes = unit.repeated(300 * 1024 / unit.size());
    const qsizetype at = qsizetype(where * double(bytes.size() / unit.size())) * unit.size();
    bytes.insert(at, fault);

    const Reference reference = gameDecoding(bytes);
    bool valid = !reference.valid;
    const QString text = decodeUtf8(bytes, &valid);
    QCOMPARE(valid, reference.valid);
    QCOMPARE(text.size(), reference.text.size());
    QVERIFY(text == reference.text);
}

// Random bytes that are mostly UTF-8, with every kind of byte mixed in now
// and then, in many lengths.
void Utf8DecodingTest::randomBytes()
{
    QRandomGenerator random(20261221);
    const QList<QByteArray> pieces = {"a",
                                      "\n",
                                      QByteArray(1, '\0'),
                                      "\xC3\xA9",
                                      "\xE3\x81\x82",
                                      "\xE6\xBC\xA2",
                                      "\xF0\x9F\x98\x80",
                                      "\xEF\xBF\xBF",
                                      "\xEF\xBB\xBF",
                                      "\xED\x9F\xBF",
                                      "\xEE\x80\x80",
                                      "\xF4\x8F\xBF\xBF"};
    qsizetype validRuns = 0;
    qsizetype brokenRuns = 0;
    for (int run = 0; run < 400; ++run) {
        QByteArray bytes;
        const int count = random.bounded(1, 200);
        for (int k = 0; k < count; ++k) {
            if (random.bounded(100) == 0)
                bytes.append(char(random.bounded(256)));
            else
                bytes.append(pieces[random.bounded(int(pieces.size()))]);
        }
        const Reference reference = gameDecoding(bytes);
        bool valid = !reference.valid;
        const QString text = decodeUtf8(bytes, &valid);
        QCOMPARE(valid, reference.valid);
        QCOMPARE(text, reference.text);
        ++(valid ? validRuns : brokenRuns);
    }
    // Both kinds of run were tried.
    QVERIFY(validRuns > 0);
    QVERIFY(brokenRuns > 0);
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::Utf8DecodingTest)
#include "tst_utf8decoding.moc"
