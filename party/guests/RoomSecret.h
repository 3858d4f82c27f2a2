#pragma once

#include <QString>
#include <QStringView>

namespace porukano::guests {

// The secrets of a room: its key, which every address of the room carries,
// and the guests' tokens. Each is 192 random bits from the system's
// cryptographic source, written in URL-safe Base64 without padding.
inline constexpr int SecretBytes = 24;
inline constexpr int SecretLength = 32; // characters

QString newSecret();

// Whether a given text is the expected secret. The time taken depends only
// on the expected secret's length, never on where the texts first differ,
// so that a guesser learns nothing from how long a refusal takes.
bool sameSecret(QStringView expected, QStringView given);

} // namespace porukano::guests
