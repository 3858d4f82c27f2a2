#include "Utf8Decoding.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

#ifdef PORUKANO_HAVE_ICU
#include <unicode/ustring.h>
#endif

namespace porukano {

namespace {

// The game's reader: each run of bytes decoded on its own, a mark at its
// start kept as text.
Utf8Decoded decodeWithQt(QByteArrayView bytes, QChar *out, qsizetype room)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    if (room >= bytes.size()) {
        QChar *const end = decoder.appendToBuffer(out, bytes);
        return Utf8Decoded{end - out, !decoder.hasError()};
    }
    // Qt needs room for the most the bytes could give.
    QList<QChar> buffer(bytes.size());
    const qsizetype units = decoder.appendToBuffer(buffer.data(), bytes) - buffer.constData();
    if (units > room)
        return Utf8Decoded{0, false};
    std::copy_n(buffer.constData(), units, out);
    return Utf8Decoded{units, !decoder.hasError()};
}

} // namespace

Utf8Decoded decodeUtf8Into(QByteArrayView bytes, QChar *out, qsizetype room)
{
    if (bytes.isEmpty())
        return {};
#ifdef PORUKANO_HAVE_ICU
    // ICU decodes valid UTF-8 about three times as fast, to the same text:
    // noncharacters and a mark pass through as they do in Qt. It refuses
    // everything else whole (and a text too long for the room), and Qt then
    // decodes the bytes as the game does, replacement characters and all.
    if (bytes.size() <= std::numeric_limits<int32_t>::max()) {
        static_assert(sizeof(UChar) == sizeof(QChar));
        UErrorCode error = U_ZERO_ERROR;
        int32_t units = 0;
        u_strFromUTF8(reinterpret_cast<UChar *>(out), int32_t(std::min(room, bytes.size())), &units, bytes.data(),
                      int32_t(bytes.size()), &error);
        if (U_SUCCESS(error))
            return Utf8Decoded{units, true};
    }
#endif
    return decodeWithQt(bytes, out, room);
}

QString decodeUtf8(QByteArrayView bytes, bool *valid)
{
    QString text(bytes.size(), Qt::Uninitialized);
    const Utf8Decoded decoded = decodeUtf8Into(bytes, text.data(), text.size());
    text.truncate(decoded.units);
    if (valid)
        *valid = decoded.valid;
    return text;
}

} // namespace porukano
