#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

namespace porukano {

struct Utf8Decoded
{
    qsizetype units = 0; // the UTF-16 units written
    bool valid = true;   // false when the bytes were not UTF-8 throughout
};

// Bytes expected to be UTF-8, decoded to UTF-16 at `out`, which has room for
// `room` units (never more are written; bytes.size() units always suffice).
// The text is exactly the one the game's reader decodes from the same bytes
// on their own: a byte-order mark at the start is text, and bytes that are
// not UTF-8 (broken or cut sequences, overlong forms, surrogates) each give
// a replacement character and make the result not valid. A text longer than
// the room is not written: nothing, and not valid. Safe to call from several
// threads at once.
Utf8Decoded decodeUtf8Into(QByteArrayView bytes, QChar *out, qsizetype room);

// The same, as a string of its own.
QString decodeUtf8(QByteArrayView bytes, bool *valid = nullptr);

} // namespace porukano
