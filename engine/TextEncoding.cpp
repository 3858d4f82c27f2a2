#include "TextEncoding.h"

#include "ShiftJisDecoder.h"

#include <QStringDecoder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The mark itself is cut off before decoding; a second one behind it is text.
constexpr auto kAfterMark = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// Cut a prefix back so that it does not end inside a UTF-8 sequence, so a
// stateless probe of it reports only real errors.
QByteArrayView completeUtf8Prefix(QByteArrayView bytes, qsizetype limit)
{
    if (bytes.size() <= limit)
        return bytes;
    qsizetype end = limit;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.first(end);
}

QString decodeWith(QStringDecoder &decoder, QByteArrayView bytes)
{
    return decoder.decode(bytes);
}

// A UTF-16 text that ends in half a unit: that byte shows as the replacement
// character, however short the text (the converter gives nothing for a
// text of one byte alone).
QString decodeUtf16(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder utf16(encoding, kAfterMark);
    const bool odd = bytes.size() % 2 != 0;
    QString text = decodeWith(utf16, odd ? bytes.chopped(1) : bytes);
    if (odd)
        text += QChar::ReplacementCharacter;
    return text;
}

} // namespace

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return u"utf-8"_s;
    case TextEncoding::Utf16LE:
        return u"utf-16le"_s;
    case TextEncoding::Utf16BE:
        return u"utf-16be"_s;
    case TextEncoding::ShiftJis:
        return u"shift_jis"_s;
    }
    return {};
}

DecodedText decodeDataFile(QByteArrayView bytes)
{
    DecodedText result;
    const auto startsWith = [&](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < qsizetype(mark.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : mark)
            if (static_cast<unsigned char>(bytes[i++]) != b)
                return false;
        return true;
    };

    if (startsWith({0xEF, 0xBB, 0xBF})) {
        QStringDecoder utf8(QStringConverter::Utf8, kAfterMark);
        result.encoding = TextEncoding::Utf8;
        result.text = decodeWith(utf8, bytes.sliced(3));
        return result;
    }
    if (startsWith({0xFF, 0xFE})) {
        result.encoding = TextEncoding::Utf16LE;
        result.text = decodeUtf16(QStringConverter::Utf16LE, bytes.sliced(2));
        return result;
    }
    if (startsWith({0xFE, 0xFF})) {
        result.encoding = TextEncoding::Utf16BE;
        result.text = decodeUtf16(QStringConverter::Utf16BE, bytes.sliced(2));
        return result;
    }

    // A Shift_JIS file almost always shows itself in its first few kilobytes;
    // probing those first spares such files a full, wasted UTF-8 pass.
    {
        // decode() only converts once its result is taken as a QString.
        QStringDecoder probe(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString probed = probe.decode(completeUtf8Prefix(bytes, 4096));
        if (!probe.hasError()) {
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            QString text = utf8.decode(bytes);
            if (!utf8.hasError()) {
                result.encoding = TextEncoding::Utf8;
                result.text = std::move(text);
                return result;
            }
        }
    }

    return decodeShiftJis(bytes);
}

DecodedText decodeShiftJis(QByteArrayView bytes, qsizetype pieceBytes)
{
    DecodedText result;
    result.encoding = TextEncoding::ShiftJis;
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    // Every unit of the text uses up at least one byte, so the text never
    // needs more room than the bytes; what is left over is given back by
    // whoever keeps the text (a shrink in place, no copy).
    QString text(ShiftJisDecoder::maxUnits(bytes.size()), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *end = begin;
    ShiftJisDecoder decoder;
    for (qsizetype at = 0; at < bytes.size(); at += pieceBytes)
        end = decoder.decode(bytes.sliced(at, std::min(pieceBytes, bytes.size() - at)), end);
    end = decoder.finish(end);
    text.truncate(end - begin);
    result.text = std::move(text);
    return result;
}

} // namespace porukano
