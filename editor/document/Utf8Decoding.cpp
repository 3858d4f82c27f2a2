#include "Utf8Decoding.h"

#include <QStringDecoder>

#include <limits>

#ifdef PORUKANO_HAVE_ICU
#include <unicode/ustring.h>
#endif

namespace porukano {

namespace {

// The game's reader: each run of bytes decoded on its own, a mark at its
// start kept as text.
Utf8Decoded decodeWithQt(QByteArrayView bytes, QChar *out)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QChar *const end = decoder.appendToBuffer(out, bytes);
    return Utf8Decoded{end - out, !decoder.hasError()};
}

} // namespace

Utf8Decoded decodeUtf8Into(QByteArrayView bytes, QChar *out)
{
    if (bytes.isEmpty())
        return {};
#ifdef PORUKANO_HAVE_ICU
    // ICU decodes valid UTF-8 about three times as fast, to the same text:
    // noncharacters and a mark pass through as they do in Qt. It refuses
    // everything else whole, and Qt then decodes the bytes as the game does,
    // replacement characters and all.
    if (bytes.size() <= std::numeric_limits<int32_t>::max()) {
        static_assert(sizeof(UChar) == sizeof(QChar));
        UErrorCode error = U_ZERO_ERROR;
        int32_t units = 0;
        u_strFromUTF8(reinterpret_cast<UChar *>(out), int32_t(bytes.size()), &units, bytes.data(),
                      int32_t(bytes.size()), &error);
        if (U_SUCCESS(error))
            return Utf8Decoded{units, true};
    }
#endif
    return decodeWithQt(bytes, out);
}

QString decodeUtf8(QByteArrayView bytes, bool *valid)
{
    QString text(bytes.size(), Qt::Uninitialized);
    const Utf8Decoded decoded = decodeUtf8Into(bytes, text.data());
    text.truncate(decoded.units);
    if (valid)
        *valid = decoded.valid;
    return text;
}

} // namespace porukano
