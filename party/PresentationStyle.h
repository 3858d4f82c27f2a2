#pragma once

#include <QColor>

namespace porukano {

// The colours of the game shown big: the presentation view and the sentence
// card share them, so that a shared picture looks like the room's screen. A
// calm night blue with near-white text: contrast well above 12:1, easy on
// the eyes in a dim room.
namespace PresentationStyle {
inline constexpr QColor Background(0x14, 0x20, 0x2b);
inline constexpr QColor Cell(0x1e, 0x30, 0x40);
inline constexpr QColor ItemText(0xff, 0xff, 0xff);
inline constexpr QColor TitleText(0xff, 0xd2, 0x7a);
inline constexpr QColor SentenceText(0xff, 0xff, 0xff);
// Text that steps back: a disabled button's caption, a card's small print.
inline constexpr QColor QuietText(0x93, 0xa7, 0xb8);
} // namespace PresentationStyle

} // namespace porukano
