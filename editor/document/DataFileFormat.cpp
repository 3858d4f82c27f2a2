#include "DataFileFormat.h"

#include "ShiftJisEncoder.h"

#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The UTF forms; Shift_JIS goes through the engine's own table (the same
// one the loader decodes with), which needs no converter library.
QStringEncoder encoderFor(TextEncoding encoding)
{
    constexpr auto flags = QStringConverter::Flag::Stateless;
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE, flags);
    case TextEncoding::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE, flags);
    case TextEncoding::Utf8:
    case TextEncoding::ShiftJis:
        break;
    }
    return QStringEncoder(QStringConverter::Utf8, flags);
}

QString decodeBack(TextEncoding encoding, QByteArrayView bytes)
{
    if (encoding == TextEncoding::ShiftJis)
        return decodeShiftJis(bytes).text;
    // A text may begin with U+FEFF; it must come back, not be taken for a mark.
    constexpr auto flags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    QStringConverter::Encoding e = QStringConverter::Utf8;
    if (encoding == TextEncoding::Utf16LE)
        e = QStringConverter::Utf16LE;
    else if (encoding == TextEncoding::Utf16BE)
        e = QStringConverter::Utf16BE;
    QStringDecoder decoder(e, flags);
    return decoder.decode(bytes);
}

bool hasLoneSurrogate(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        if (c >= 0xDC00 || i + 1 == n || !text[i + 1].isLowSurrogate())
            return true;
        ++i;
    }
    return false;
}

} // namespace

QString describeEncoding(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return u"UTF-8"_s;
    case TextEncoding::Utf16LE:
        return u"UTF-16 LE"_s;
    case TextEncoding::Utf16BE:
        return u"UTF-16 BE"_s;
    case TextEncoding::ShiftJis:
        return u"Shift_JIS"_s;
    }
    return {};
}

QString describeFormat(const DataFileFormat &format)
{
    QString text = describeEncoding(format.encoding);
    if (format.encoding == TextEncoding::Utf8)
        text += format.byteOrderMark ? u"（BOM 付き）"_s : QString();
    switch (format.lineEnd) {
    case LineEnd::CrLf:
        return text + u"・CR LF"_s;
    case LineEnd::Lf:
        return text + u"・LF"_s;
    case LineEnd::Cr:
        return text + u"・CR"_s;
    case LineEnd::None:
        break;
    }
    return text;
}

QByteArray byteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2);
    case TextEncoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2);
    case TextEncoding::ShiftJis:
        break;
    }
    return {};
}

QByteArray lineEndBytes(TextEncoding encoding, LineEnd end)
{
    QByteArray ascii;
    switch (end) {
    case LineEnd::None:
        return {};
    case LineEnd::CrLf:
        ascii = QByteArray("\r\n", 2);
        break;
    case LineEnd::Lf:
        ascii = QByteArray("\n", 1);
        break;
    case LineEnd::Cr:
        ascii = QByteArray("\r", 1);
        break;
    }
    if (encoding != TextEncoding::Utf16LE && encoding != TextEncoding::Utf16BE)
        return ascii;
    QByteArray wide;
    for (char c : ascii) {
        if (encoding == TextEncoding::Utf16LE)
            wide.append(c).append('\0');
        else
            wide.append('\0').append(c);
    }
    return wide;
}

std::optional<QByteArray> encodeExactly(TextEncoding encoding, QStringView text)
{
    if (encoding != TextEncoding::ShiftJis) {
        // The UTF forms hold every code point and give it back as itself;
        // only a lone surrogate has no form, so no decode back is needed.
        if (hasLoneSurrogate(text))
            return std::nullopt;
        QStringEncoder encoder = encoderFor(encoding);
        QByteArray bytes = encoder.encode(text);
        if (encoder.hasError())
            return std::nullopt;
        return bytes;
    }
    std::optional<QByteArray> bytes = encodeShiftJis(text);
    // Shift_JIS has characters that several code points share (the loader
    // reads each back as one of them).
    if (!bytes || decodeBack(encoding, *bytes) != text)
        return std::nullopt;
    return bytes;
}

QString firstUnencodable(TextEncoding encoding, QStringView text)
{
    if (encodeExactly(encoding, text))
        return {};
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            length = 2;
        const QStringView character = text.sliced(i, length);
        if (!encodeExactly(encoding, character))
            return character.toString();
        i += length;
    }
    // Every character alone is fine, yet the whole is not: name the text.
    return text.toString();
}

QString encodableLookAlike(TextEncoding encoding, const QString &text)
{
    if (encoding != TextEncoding::ShiftJis)
        return {};
    static const std::pair<char16_t, char16_t> lookAlikes[] = {
        {u'\u301C', u'\uFF5E'}, // 〜 wave dash, as input methods on Linux give it
        {u'\u2016', u'\u2225'}, // ‖
        {u'\u2212', u'\uFF0D'}, // − minus sign
        {u'\u2014', u'\u2015'}, // — em dash
        {u'\u00A2', u'\uFFE0'}, // ¢
        {u'\u00A3', u'\uFFE1'}, // £
        {u'\u00AC', u'\uFFE2'}, // ¬
        {u'\u00A6', u'\uFFE4'}, // ¦
    };
    QString replaced = text;
    for (const auto &[from, to] : lookAlikes)
        replaced.replace(QChar(from), QChar(to));
    if (replaced == text || !encodeExactly(encoding, replaced))
        return {};
    return replaced;
}

} // namespace porukano
