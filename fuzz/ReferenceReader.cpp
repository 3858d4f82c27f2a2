#include "ReferenceReader.h"

#include <QStringDecoder>

#include <array>
#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace porukano::reference {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

unsigned byteAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes[i]);
}

bool inRange(unsigned b, unsigned low, unsigned high)
{
    return b >= low && b <= high;
}

// The well-formed sequences of RFC 3629 by their first byte: how long the
// sequence is and which bytes may stand second (every later byte is 80 to
// BF). Length 0: no sequence begins with the byte.
struct Utf8Lead
{
    int length = 0;
    unsigned secondLow = 0x80;
    unsigned secondHigh = 0xBF;
};

Utf8Lead utf8Lead(unsigned b)
{
    if (b < 0x80)
        return {1};
    if (inRange(b, 0xC2, 0xDF))
        return {2};
    if (b == 0xE0) // no overlong form
        return {3, 0xA0, 0xBF};
    if (b == 0xED) // no surrogate
        return {3, 0x80, 0x9F};
    if (inRange(b, 0xE1, 0xEF))
        return {3};
    if (b == 0xF0) // no overlong form
        return {4, 0x90, 0xBF};
    if (b == 0xF4) // nothing above U+10FFFF
        return {4, 0x80, 0x8F};
    if (inRange(b, 0xF1, 0xF3))
        return {4};
    return {};
}

// UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing
// above U+10FFFF. Returns false at the first byte that breaks the rules.
bool decodeStrictUtf8(QByteArrayView bytes, QString &out)
{
    static constexpr std::array<unsigned, 5> kLeadBits{0, 0x7F, 0x1F, 0x0F, 0x07};
    out.clear();
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned b = byteAt(bytes, i);
        const Utf8Lead lead = utf8Lead(b);
        if (lead.length == 0 || i + lead.length > bytes.size())
            return false;
        if (lead.length > 1 && !inRange(byteAt(bytes, i + 1), lead.secondLow, lead.secondHigh))
            return false;
        char32_t cp = b & kLeadBits[static_cast<std::size_t>(lead.length)];
        for (int k = 1; k < lead.length; ++k) {
            const unsigned next = byteAt(bytes, i + k);
            if (!inRange(next, 0x80, 0xBF))
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp >= 0x10000) {
            out += QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out += QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out += QChar(char16_t(cp));
        }
        i += lead.length;
    }
    return true;
}

// UTF-16 code units as they stand; an odd byte at the end is broken.
QString decodeUtf16(QByteArrayView bytes, bool littleEndian)
{
    QString out;
    const qsizetype pairs = bytes.size() / 2;
    for (qsizetype k = 0; k < pairs; ++k) {
        const unsigned first = byteAt(bytes, 2 * k);
        const unsigned second = byteAt(bytes, 2 * k + 1);
        out += QChar(char16_t(littleEndian ? (second << 8 | first) : (first << 8 | second)));
    }
    if (bytes.size() % 2)
        out += QChar(kReplacement);
    return out;
}

// The code page's letters, one byte sequence at a time. The system's
// converter is asked about each single byte and each lead and trail byte
// pair on its own, so nothing carries over from one letter to the next.
struct ShiftJisTable
{
    std::array<char16_t, 256> single{};
    // pair[lead][trail]; 0 where the pair is no letter of the code page.
    std::array<std::array<char16_t, 256>, 256> pair{};

    ShiftJisTable()
    {
        const auto ask = [](QByteArrayView sequence) -> char16_t {
            QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
            if (!decoder.isValid()) {
                std::fputs("reference reader: no windows-31j converter\n", stderr);
                std::abort();
            }
            const QString text = decoder.decode(sequence);
            // The converter gives SUB for what it cannot map.
            if (decoder.hasError() || text.size() != 1 || text.front() == QChar(0x1A))
                return 0;
            return text.front().unicode();
        };
        for (unsigned b = 0; b < 256; ++b) {
            if (b < 0x80) {
                single[b] = char16_t(b);
            } else if (inRange(b, 0xA1, 0xDF)) {
                single[b] = char16_t(0xFF61 + (b - 0xA1));
            } else if (!isLead(b)) {
                const char c = static_cast<char>(b);
                const char16_t got = ask(QByteArrayView(&c, 1));
                single[b] = got ? got : kReplacement;
            }
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLead(lead))
                continue;
            for (unsigned trail = 0; trail < 256; ++trail) {
                if (!isTrail(trail))
                    continue;
                const char sequence[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pair[lead][trail] = ask(QByteArrayView(sequence, 2));
            }
        }
    }

    static bool isLead(unsigned b) { return inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xFC); }
    static bool isTrail(unsigned b) { return inRange(b, 0x40, 0x7E) || inRange(b, 0x80, 0xFC); }
};

QString decodeShiftJis(QByteArrayView bytes)
{
    static const ShiftJisTable table;
    QString out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned b = byteAt(bytes, i);
        if (!ShiftJisTable::isLead(b)) {
            out += QChar(table.single[b]);
            ++i;
            continue;
        }
        if (i + 1 < bytes.size() && ShiftJisTable::isTrail(byteAt(bytes, i + 1))) {
            // A well-formed pair that the code page leaves unassigned is one
            // broken letter, both bytes of it.
            const char16_t letter = table.pair[b][byteAt(bytes, i + 1)];
            out += QChar(letter ? letter : kReplacement);
            i += 2;
            continue;
        }
        // A lead byte without its trail byte; what follows is read afresh.
        out += QChar(kReplacement);
        ++i;
    }
    return out;
}

bool startsWith(QByteArrayView bytes, std::initializer_list<unsigned> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned b : mark)
        if (byteAt(bytes, i++) != b)
            return false;
    return true;
}

} // namespace

Decoded decode(QByteArrayView bytes)
{
    Decoded result;
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        result.encoding = Encoding::Utf8;
        const QByteArrayView rest = bytes.sliced(3);
        if (!decodeStrictUtf8(rest, result.text)) {
            // How a broken UTF-8 sequence is replaced is the decoder's own
            // policy, not a rule of the format.
            QStringDecoder utf8(QStringConverter::Utf8,
                                QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
            result.text = utf8.decode(rest);
        }
        return result;
    }
    if (startsWith(bytes, {0xFF, 0xFE})) {
        result.encoding = Encoding::Utf16LE;
        result.text = decodeUtf16(bytes.sliced(2), true);
        return result;
    }
    if (startsWith(bytes, {0xFE, 0xFF})) {
        result.encoding = Encoding::Utf16BE;
        result.text = decodeUtf16(bytes.sliced(2), false);
        return result;
    }
    if (decodeStrictUtf8(bytes, result.text)) {
        result.encoding = Encoding::Utf8;
        return result;
    }
    result.encoding = Encoding::ShiftJis;
    result.text = decodeShiftJis(bytes);
    return result;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString current;
    bool open = false; // a line has begun that no line end has closed yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << current;
            current.clear();
            open = false;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open)
        lines << current;
    return lines;
}

Tables read(const QString &text)
{
    const QStringList lines = splitLines(text);
    Tables tables;
    qsizetype next = 0;
    while (next < lines.size()) {
        if (tables.sections.size() == SectionLimit)
            return tables; // a 257th section begins: the load fails
        Section section;
        section.firstLine = next + 1;
        // Lines stored in the section: its items and, at the end, the
        // terminator. The line counter stands one above this while a line is
        // read, and may not pass the 16-bit limit.
        int stored = 0;
        bool lastWasStored = false;
        while (next < lines.size()) {
            if (stored + 1 > LineCounterLimit)
                return tables;
            const QString &line = lines[next++];
            lastWasStored = false;
            if (line.isEmpty() || line.startsWith(u';')) {
                // comment
            } else if (line.toUpper() == u"[ENABLED]"_s) {
                section.used = false;
            } else if (line.startsWith(u'@')) {
                section.suffix = line.mid(1);
            } else if (line.startsWith(u'=')) {
                section.title = line.mid(1);
            } else if (line == u"*****"_s) {
                ++stored;
                lastWasStored = true;
                section.terminated = true;
                break;
            } else {
                section.items << line;
                ++stored;
                lastWasStored = true;
            }
        }
        // The counter's highest value is reached at the section's last line:
        // one above the lines stored before it.
        const int highest = lastWasStored ? stored : stored + 1;
        tables.maxItems = std::max(tables.maxItems, highest);
        tables.sections << section;
    }
    tables.ok = true;
    return tables;
}

} // namespace porukano::reference
