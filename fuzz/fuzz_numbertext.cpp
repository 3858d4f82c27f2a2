// The number text of the two stored settings, read from anything a hand
// edit could leave in the settings file:
//   - a text is taken as a number only when it is one: blanks around an
//     optional sign and decimal digits, within 16 bits, and then exactly
//     that number;
//   - every 16-bit number written reads back as itself, in the stored form
//     (a sign character, then digits without leading zeros);
//   - a text that holds no number gives the caller's default.

#include "FuzzSupport.h"
#include "NumberText.h"
#include "ValueStore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

using namespace porukano;
using namespace Qt::Literals::StringLiterals;

namespace {

class OneValue final : public ValueStore
{
public:
    explicit OneValue(QString text) : m_text(std::move(text)) {}
    QString ReadRegValue(const QString &, const QString &) const override { return m_text; }
    bool WriteRegValue(const QString &, const QString &value) override
    {
        m_text = value;
        return true;
    }

private:
    QString m_text;
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The plain reading: blanks, an optional sign, at least one ASCII digit,
// blanks; the value by hand, in a type far wider than 16 bits.
std::optional<std::int16_t> plainNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const qsizetype digitsFrom = i;
    long long value = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 100000)
            value = 100000; // far out of range already; keep it from growing
        ++i;
    }
    if (i == digitsFrom)
        return std::nullopt;
    while (i < n && isBlank(text[i]))
        ++i;
    if (i != n)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < INT16_MIN || value > INT16_MAX)
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

void checkText(const QString &text, std::int16_t defaultValue)
{
    const std::optional<std::int16_t> expected = plainNumber(text);
    const std::optional<std::int16_t> got = parseNumberText(text);
    if (expected != got)
        fuzz::fail("a stored text reads as another number than it holds",
                   u"\"%1\": expected %2, got %3"_s.arg(fuzz::visible(text),
                                                        expected ? QString::number(*expected) : u"none"_s,
                                                        got ? QString::number(*got) : u"none"_s));
    OneValue store(text);
    if (readNumberValue(store, u"StopCount"_s, defaultValue) != expected.value_or(defaultValue))
        fuzz::fail("a setting that holds no number does not give the default", fuzz::visible(text));
}

void checkRoundTrip(std::int16_t value)
{
    const QString text = numberText(value);
    const QString digits = QString::number(value < 0 ? -int(value) : int(value));
    if (text != (value < 0 ? u"-"_s : u" "_s) + digits)
        fuzz::fail("a number is not stored as a sign character and its digits", text);
    OneValue store({});
    writeNumberValue(store, u"StopMode"_s, value);
    if (readNumberValue(store, u"StopMode"_s, 0) != value || parseNumberText(text) != value)
        fuzz::fail("a number written does not read back as itself", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *chars = reinterpret_cast<const char *>(data);
    // As the settings file's UTF-8 would hold it, and as raw UTF-16 units.
    checkText(QString::fromUtf8(chars, static_cast<qsizetype>(size)), 7);
    QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, static_cast<std::size_t>(units.size()) * sizeof(char16_t));
    checkText(units, -7);
    if (size >= 2)
        checkRoundTrip(static_cast<std::int16_t>(data[0] | data[1] << 8));
    return 0;
}
