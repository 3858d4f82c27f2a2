// The program's own Shift_JIS table against ICU's windows-31j, the converter
// it was generated from: every byte, every pair of bytes and long runs of
// random bytes must decode alike, except that every byte below 0x80 is itself
// where ICU swaps the control bytes 0x1A, 0x1C and 0x7F, and that a broken
// sequence gives U+FFFD where ICU gives the control character SUB.

#include "ShiftJisDecoder.h"
#include "ShiftJisEncoder.h"
#include "TextEncoding.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using porukano::ShiftJisDecoder;

namespace {

// ICU's reading, with its substitute for a broken sequence (the control
// character SUB) made the replacement character. Only bytes without the
// swapped control bytes are compared this way: ICU reads 0x7F as SUB too.
QString icuReading(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
    QByteArray input = bytes.toByteArray();
    input.append('\n'); // brings out a lead byte left waiting at the end
    QString text = decoder.decode(input);
    text.chop(1);
    text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    return text;
}

// The bytes with 0x1A, 0x1C and 0x7F, which ICU swaps, made plain letters.
QByteArray withoutSwappedControls(QByteArray bytes)
{
    for (char &b : bytes) {
        if (b == '\x1A' || b == '\x1C' || b == '\x7F')
            b = 'x';
    }
    return bytes;
}

QString ownReading(QByteArrayView bytes)
{
    QString text(ShiftJisDecoder::maxUnits(bytes.size()), Qt::Uninitialized);
    auto *const begin = reinterpret_cast<char16_t *>(text.data());
    ShiftJisDecoder decoder;
    char16_t *end = decoder.decode(bytes, begin);
    end = decoder.finish(end);
    text.truncate(end - begin);
    return text;
}

bool haveIcu()
{
    return QStringDecoder("windows-31j").isValid();
}

} // namespace

class TestShiftJisTable : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!haveIcu())
            QSKIP("this Qt has no ICU windows-31j converter to check the table against");
    }

    void everySingleByte()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray bytes(1, char(b));
            const QString own = ownReading(bytes);
            if (b < 0x80) {
                QCOMPARE(own, QString(QChar(char16_t(b))));
            } else {
                QVERIFY2(own == icuReading(bytes), qPrintable(u"byte 0x%1"_s.arg(b, 2, 16, QLatin1Char('0'))));
            }
        }
    }

    void everyPair()
    {
        int mismatches = 0;
        QString first;
        for (int lead = 0; lead < 256; ++lead) {
            for (int trail = 0; trail < 256; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                const QByteArray bytes = withoutSwappedControls(QByteArray(pair, 2));
                if (ownReading(bytes) != icuReading(bytes) && mismatches++ == 0)
                    first = u"0x%1 0x%2"_s.arg(lead, 2, 16, QLatin1Char('0')).arg(trail, 2, 16, QLatin1Char('0'));
            }
        }
        QVERIFY2(mismatches == 0, qPrintable(u"%1 pairs differ from ICU, the first %2"_s.arg(mismatches).arg(first)));
    }

    // Every control byte is itself, in the table and in a whole data file.
    void controlBytesAreThemselves()
    {
        QByteArray bytes;
        for (int b = 0; b < 0x20; ++b)
            bytes.append(char(b));
        bytes.append('\x7F');
        const porukano::DecodedText decoded = porukano::decodeShiftJis(bytes);
        QCOMPARE(decoded.text.size(), bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            QCOMPARE(decoded.text.at(i).unicode(), char16_t(static_cast<unsigned char>(bytes[i])));
    }

    // The encoder against ICU's, for every UTF-16 unit: the same bytes, or no
    // bytes where ICU has no form that reads back as the letter (it writes
    // U+F86F as the pair of №, one way); and what it writes reads back.
    void encoderAgreesWithIcu()
    {
        int mismatches = 0;
        QString first;
        for (int u = 0x80; u < 0x10000; ++u) {
            const QChar letter{char16_t(u)};
            if (letter == QChar::ReplacementCharacter)
                continue; // ICU writes no replacement character either, but says so differently
            QStringEncoder icu("windows-31j", QStringConverter::Flag::Stateless);
            const QByteArray expected = icu.encode(QStringView(&letter, 1));
            const std::optional<QByteArray> own = porukano::encodeShiftJis(QStringView(&letter, 1));
            const bool icuHasForm = !icu.hasError() && ownReading(expected) == QString(letter);
            const bool agree = icuHasForm ? (own && *own == expected) : !own.has_value();
            if (!agree && mismatches++ == 0)
                first = u"U+%1"_s.arg(u, 4, 16, QLatin1Char('0'));
            if (own)
                QCOMPARE(ownReading(*own), QString(letter));
        }
        QVERIFY2(mismatches == 0, qPrintable(u"%1 letters differ from ICU, the first %2"_s.arg(mismatches).arg(first)));
    }

    void encoderKeepsControlsAndRefusesWhatItCannotHold()
    {
        const QString controls = u"\x01\x1A\x1C\x7F\t"_s;
        QCOMPARE(porukano::encodeShiftJis(controls), std::optional<QByteArray>(QByteArray("\x01\x1A\x1C\x7F\t")));
        QCOMPARE(porukano::encodeShiftJis(u"表ｱ①"_s), std::optional<QByteArray>(QByteArray("\x95\x5C\xB1\x87\x40")));
        QVERIFY(!porukano::encodeShiftJis(u"é"_s));
        QVERIFY(!porukano::encodeShiftJis(u"😀"_s));
    }

    // Mostly two-byte letters with broken pieces, plain runs long and short,
    // and cuts anywhere: whatever the bytes, the readings agree.
    void randomBytes_data()
    {
        QTest::addColumn<int>("plainShare"); // in percent
        QTest::newRow("mostly two-byte letters") << 10;
        QTest::newRow("half plain") << 50;
        QTest::newRow("mostly plain, long runs") << 97;
    }

    void randomBytes()
    {
        QFETCH(int, plainShare);
        QRandomGenerator random(20261220u + unsigned(plainShare));
        for (int round = 0; round < 200; ++round) {
            QByteArray bytes;
            const int size = int(random.bounded(1, 400));
            while (bytes.size() < size) {
                if (int(random.bounded(100)) < plainShare)
                    bytes.append(char(random.bounded(0x20, 0x7F)));
                else
                    bytes.append(char(random.bounded(256)));
            }
            bytes = withoutSwappedControls(bytes);
            QCOMPARE(ownReading(bytes), icuReading(bytes));
        }
    }
};

// The plain-run fast path on its own: it stops at the first byte of 0x80 or
// above, wherever that lies against its blocks of sixteen.
class TestAsciiRun : public QObject
{
    Q_OBJECT

private slots:
    void stopsAtFirstHighByte()
    {
        for (int length = 0; length < 40; ++length) {
            for (int high = 0; high <= length; ++high) {
                QByteArray bytes(length, 'a');
                for (int i = 0; i < length; ++i)
                    bytes[i] = char('!' + (i % 90));
                if (high < length)
                    bytes[high] = '\x82';
                std::vector<char16_t> out(std::size_t(length) + 1, u'#');
                const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
                const qsizetype run = porukano::widenAsciiRun(in, in + length, out.data());
                QCOMPARE(run, qsizetype(high));
                for (int i = 0; i < high; ++i)
                    QCOMPARE(out[std::size_t(i)], char16_t(static_cast<unsigned char>(bytes[i])));
            }
        }
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestShiftJisTable table;
        status |= QTest::qExec(&table, argc, argv);
    }
    {
        TestAsciiRun run;
        status |= QTest::qExec(&run, argc, argv);
    }
    return status;
}

#include "tst_shiftjistable.moc"
