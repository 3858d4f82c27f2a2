#include "TextEncoding.h"

#include "ShiftJisDecoder.h"

#include <QStringDecoder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The mark itself is cut off before decoding; a second one behind it is text.
constexpr auto kAfterMark = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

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

namespace {

// The first piece is small, so that a Shift_JIS file shows itself (as it
// almost always does in its first few kilobytes) before a long, wasted UTF-8
// pass; the later ones are large enough to cost nothing per piece.
constexpr qint64 kFirstPieceBytes = 4096;
constexpr qint64 kPieceBytes = qint64(4) * 1024 * 1024;

class MemoryByteSource : public ByteSource
{
public:
    explicit MemoryByteSource(QByteArrayView bytes) : m_bytes(bytes) {}
    qint64 size() const override { return m_bytes.size(); }
    QByteArrayView piece(qint64 at, qint64 n) override { return m_bytes.sliced(at, n); }

private:
    QByteArrayView m_bytes;
};

// The text as it is decoded: room for as many units as there are bytes,
// which no encoding here exceeds (every unit uses up at least one byte); the
// rest is given back by whoever keeps the text (a shrink in place, no copy).
class TextBuffer
{
public:
    explicit TextBuffer(qint64 bytes)
        : m_text(qsizetype(bytes) + kSlack, Qt::Uninitialized)
        , m_begin(reinterpret_cast<char16_t *>(m_text.data()))
        , m_end(m_begin)
    {
    }
    char16_t *end() const { return m_end; }
    void setEnd(char16_t *end) { m_end = end; }
    void restart() { m_end = m_begin; }
    QString take()
    {
        m_text.truncate(m_end - m_begin);
        return std::move(m_text);
    }

private:
    static constexpr qsizetype kSlack = 16;
    QString m_text;
    char16_t *const m_begin;
    char16_t *m_end;
};

// How far into a piece of UTF-8 to decode: up to the last whole sequence, so
// that a stateless decode of each piece reports only real errors. A piece
// with no sequence start near its end is broken anyway and goes whole.
qint64 wholeUtf8Sequences(QByteArrayView piece)
{
    for (qint64 back = 1; back <= 4 && back < piece.size(); ++back) {
        if ((static_cast<unsigned char>(piece[piece.size() - back]) & 0xC0) != 0x80)
            return piece.size() - back;
    }
    return piece.size();
}

enum class PieceResult { Done, Broken, SourceFailed };

// UTF-8 from `from` to the end, piece by piece. With stopAtError, the first
// broken sequence ends it (the bytes are then not UTF-8).
PieceResult decodeUtf8(ByteSource &source, qint64 from, bool stopAtError, TextBuffer &out)
{
    qint64 at = from;
    qint64 pieceBytes = kFirstPieceBytes;
    while (at < source.size()) {
        const qint64 n = std::min(pieceBytes, source.size() - at);
        const QByteArrayView piece = source.piece(at, n);
        if (piece.isEmpty())
            return PieceResult::SourceFailed;
        const qint64 take = at + n < source.size() ? wholeUtf8Sequences(piece) : n;
        // Each piece is decoded afresh; a byte-order mark that begins one is
        // text, as it would be in the middle of the whole.
        QStringDecoder utf8(QStringConverter::Utf8, kAfterMark);
        out.setEnd(
            reinterpret_cast<char16_t *>(utf8.appendToBuffer(reinterpret_cast<QChar *>(out.end()), piece.first(take))));
        if (stopAtError && utf8.hasError())
            return PieceResult::Broken;
        at += take;
        pieceBytes = kPieceBytes;
    }
    return PieceResult::Done;
}

PieceResult decodeShiftJisPieces(ByteSource &source, qint64 pieceBytes, TextBuffer &out)
{
    ShiftJisDecoder decoder;
    for (qint64 at = 0; at < source.size(); at += pieceBytes) {
        const QByteArrayView piece = source.piece(at, std::min(pieceBytes, source.size() - at));
        if (piece.isEmpty())
            return PieceResult::SourceFailed;
        out.setEnd(decoder.decode(piece, out.end()));
    }
    out.setEnd(decoder.finish(out.end()));
    return PieceResult::Done;
}

DecodedText sourceFailed(ByteSource &source, TextEncoding encoding)
{
    DecodedText failed;
    failed.ok = false;
    failed.encoding = encoding;
    failed.reason = source.failure();
    return failed;
}

bool startsWith(QByteArrayView head, std::initializer_list<unsigned char> mark)
{
    if (head.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : mark)
        if (static_cast<unsigned char>(head[i++]) != b)
            return false;
    return true;
}

DecodedText decodeUtf16Source(ByteSource &source, TextEncoding encoding)
{
    // Rare enough to be read whole: a file with a UTF-16 mark.
    DecodedText result;
    result.encoding = encoding;
    const QByteArrayView rest = source.size() > 2 ? source.piece(2, source.size() - 2) : QByteArrayView();
    if (source.size() > 2 && rest.isEmpty())
        return sourceFailed(source, encoding);
    result.text =
        decodeUtf16(encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, rest);
    return result;
}

DecodedText decodeSource(ByteSource &source, qint64 shiftJisPieceBytes)
{
    const QByteArrayView head =
        source.size() > 0 ? source.piece(0, std::min<qint64>(source.size(), 3)) : QByteArrayView();
    if (source.size() > 0 && head.isEmpty())
        return sourceFailed(source, TextEncoding::Utf8);
    if (startsWith(head, {0xFF, 0xFE}))
        return decodeUtf16Source(source, TextEncoding::Utf16LE);
    if (startsWith(head, {0xFE, 0xFF}))
        return decodeUtf16Source(source, TextEncoding::Utf16BE);

    DecodedText result;
    TextBuffer text(source.size());
    if (startsWith(head, {0xEF, 0xBB, 0xBF})) {
        result.encoding = TextEncoding::Utf8;
        if (decodeUtf8(source, 3, false, text) == PieceResult::SourceFailed)
            return sourceFailed(source, result.encoding);
        result.text = text.take();
        return result;
    }
    const PieceResult utf8 = decodeUtf8(source, 0, true, text);
    if (utf8 == PieceResult::SourceFailed)
        return sourceFailed(source, TextEncoding::Utf8);
    if (utf8 == PieceResult::Done) {
        result.encoding = TextEncoding::Utf8;
        result.text = text.take();
        return result;
    }
    text.restart();
    result.encoding = TextEncoding::ShiftJis;
    if (decodeShiftJisPieces(source, shiftJisPieceBytes, text) == PieceResult::SourceFailed)
        return sourceFailed(source, result.encoding);
    result.text = text.take();
    return result;
}

} // namespace

DecodedText decodeDataFile(ByteSource &source)
{
    return decodeSource(source, kPieceBytes);
}

DecodedText decodeDataFile(QByteArrayView bytes)
{
    MemoryByteSource source(bytes);
    return decodeSource(source, kPieceBytes);
}

DecodedText decodeShiftJis(QByteArrayView bytes, qsizetype pieceBytes)
{
    MemoryByteSource source(bytes);
    TextBuffer text(bytes.size());
    decodeShiftJisPieces(source, std::max<qsizetype>(pieceBytes, 1), text);
    DecodedText result;
    result.encoding = TextEncoding::ShiftJis;
    result.text = text.take();
    return result;
}

} // namespace porukano
