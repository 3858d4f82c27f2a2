#include "RoomSecret.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>

namespace porukano::guests {

QString newSecret()
{
    std::array<quint32, SecretBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), SecretBytes);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool sameSecret(QStringView expected, QStringView given)
{
    // Every character of the expected secret is compared, with whatever the
    // given text has at that place; a length that differs is folded in last.
    char16_t difference = 0;
    const qsizetype givenSize = given.size();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const char16_t other = i < givenSize ? given[i].unicode() : char16_t(0xFFFF);
        difference |= char16_t(expected[i].unicode() ^ other);
    }
    difference |= char16_t(givenSize != expected.size());
    return !expected.isEmpty() && difference == 0;
}

} // namespace porukano::guests
