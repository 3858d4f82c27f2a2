#pragma once

#include <QString>
#include <QStringView>

namespace porukano {

// How much of an item's text anything built from it takes. An item may be
// as long as its data file (a gigabyte); what is shown, copied, read aloud,
// announced or stored needs only its beginning, so that the cost of a tick,
// a stop, the end of a game and a history line stays the same whatever the
// item's length.
namespace TextBounds {
// The most of an item that a cell shows: the game's rows measure no more
// of it, the presentation view draws no more.
inline constexpr qsizetype ShownCharacters = 200;
// The most of an item that is handed on whole: a row's text and tooltip,
// the sentence the player copies, hears and the screen reader announces.
inline constexpr qsizetype KeptCharacters = 1000;
// What the history keeps of each item.
inline constexpr qsizetype StoredCharacters = ShownCharacters;
} // namespace TextBounds

// The beginning of text, at most limit characters, never cutting a surrogate
// pair in two.
QStringView textBeginning(QStringView text, qsizetype limit);
// The end of text, at most limit characters, never cutting a surrogate pair.
QStringView textEnd(QStringView text, qsizetype limit);
// text itself when it is within limit characters; else its beginning and
// "…", so that the cut shows.
QString boundedText(const QString &text, qsizetype limit);
// The same for text the caller does not hold as a string of its own: only
// what is kept of it is copied.
QString boundedText(QStringView text, qsizetype limit);

} // namespace porukano
