#pragma once

#include <QByteArrayView>
#include <QString>

namespace porukano {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, ShiftJis };

// The stable name used in reports and machine-readable output.
QString encodingName(TextEncoding encoding);

struct DecodedText
{
    TextEncoding encoding = TextEncoding::Utf8;
    QString text;
    bool ok = true; // false only when no decoder could be had
    QString reason;
};

// Where a decode takes its bytes from, a piece at a time, so that a file need
// never be held whole beside its text.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual qint64 size() const = 0;
    // The bytes [at, at + n), 0 < n and at + n <= size(), valid until the
    // next call; an empty view when they cannot be had (see failure()).
    virtual QByteArrayView piece(qint64 at, qint64 n) = 0;
    virtual QString failure() const { return {}; }
};

// Data files carry no declaration of their encoding, so it is detected: a
// byte-order mark decides first (and is dropped), then bytes that are valid
// UTF-8 are UTF-8, and anything else is Shift_JIS as Windows writes it.
DecodedText decodeDataFile(QByteArrayView bytes);

// The same from a source; ok is false when the source failed.
DecodedText decodeDataFile(ByteSource &source);

// Shift_JIS bytes are decoded this many at a time by default.
inline constexpr qsizetype ShiftJisPieceBytes = qsizetype(64) * 1024 * 1024;

// Bytes as Shift_JIS in its Windows form (ShiftJisDecoder), pieceBytes at a
// time. The pieces make no difference to the text.
DecodedText decodeShiftJis(QByteArrayView bytes, qsizetype pieceBytes = ShiftJisPieceBytes);

} // namespace porukano
