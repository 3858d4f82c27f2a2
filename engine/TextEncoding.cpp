#include "TextEncoding.h"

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
        QStringDecoder utf16(QStringConverter::Utf16LE, kAfterMark);
        result.encoding = TextEncoding::Utf16LE;
        result.text = decodeWith(utf16, bytes.sliced(2));
        return result;
    }
    if (startsWith({0xFE, 0xFF})) {
        QStringDecoder utf16(QStringConverter::Utf16BE, kAfterMark);
        result.encoding = TextEncoding::Utf16BE;
        result.text = decodeWith(utf16, bytes.sliced(2));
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
    // Not stateless: a letter whose two bytes fall into two pieces is carried
    // over from one piece to the next.
    QStringDecoder sjis("windows-31j");
    if (!sjis.isValid())
        sjis = QStringDecoder("Shift_JIS");
    if (!sjis.isValid()) {
        result.ok = false;
        result.reason = u"Shift_JIS の文字コード変換が使えません"_s;
        return result;
    }
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    const auto piece = [&](qsizetype at) { return bytes.sliced(at, std::min(pieceBytes, bytes.size() - at)); };

    // A lead byte at the very end of the file waits for a trail byte that
    // never comes; a line end fed behind the last piece brings it out as a
    // broken sequence instead of losing it.
    const QByteArrayView flush("\n", 1);
    qsizetype room = sjis.requiredSpace(flush.size());
    for (qsizetype at = 0; at < bytes.size(); at += pieceBytes)
        room += sjis.requiredSpace(piece(at).size());
    QString text(room, Qt::Uninitialized);
    QChar *const begin = text.data();
    QChar *end = begin;
    for (qsizetype at = 0; at < bytes.size(); at += pieceBytes)
        end = sjis.appendToBuffer(end, piece(at));
    end = sjis.appendToBuffer(end, flush);
    text.truncate(end - begin - flush.size());

    // This converter puts the control character SUB in place of a broken
    // byte sequence, which a label shows as nothing or as a box. The usual
    // replacement character tells the player that something is there. The
    // converter also gives SUB for the byte 0x7F (its table swaps a few
    // control characters), so a file holding that byte keeps its SUBs.
    if (sjis.hasError() && !bytes.contains('\x7F'))
        text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    result.text = std::move(text);
    return result;
}

} // namespace porukano
