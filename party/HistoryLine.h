#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace porukano {

// One finished game: when, from which data file, and the four items as the
// rows showed them.
struct HistoryEntry
{
    static constexpr int ItemCount = 4;

    QDateTime time;
    QString dataFile;
    QStringList items;
    bool favourite = false;
    // Stars the guests gave the sentence from their phones.
    int stars = 0;

    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};

// The line format of the history file, one entry a line. A line is UTF-8 text
// ended by LF, with eight or nine fields separated by TAB:
//
//   1  date and time, ISO 8601 with the offset from UTC
//   2  "*" for a favourite, "-" otherwise
//   3  the data file's path
//   4-7  the four items, top row first
//   8  only for a game the guests starred: their stars, a decimal count
//      from 1 to MaxStars, so that every other line stays as older
//      versions wrote it. A count that does not read (a sign, a letter,
//      too many digits) is taken as no stars and the entry is kept.
//   last  a check: CRC-16 (ISO 3309) of the line's UTF-8 bytes before the
//      last TAB, four upper-case hexadecimal digits
//
// Inside a field, backslash, TAB, LF and CR are written as \\, \t, \n and \r.
// Lines starting with "#" are comments. A line that does not read back whole
// (a torn write, a bad check, an edit by hand) is passed over.
namespace HistoryLine {
// More than every guest of many parties could give one sentence.
constexpr int MaxStars = 999999;
QString header();
QByteArray encode(const HistoryEntry &entry);
// The entry a line holds (without its LF), or nothing for a comment or a
// damaged line.
std::optional<HistoryEntry> decode(QByteArrayView line);

// Both read a line as it is, without decoding it, so that the lines a
// history drops cost little.
// Which game a line records: its time and content, whatever its mark and
// its stars say. Two copies of the game tell their games apart by it.
size_t identity(QByteArrayView line);
// Whether the line's mark is a favourite's.
bool isFavourite(QByteArrayView line);
} // namespace HistoryLine

} // namespace porukano
