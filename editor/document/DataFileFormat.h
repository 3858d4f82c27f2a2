#pragma once

#include "TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace porukano {

// How a line ends in a data file. None is the last line of a file that ends
// without a line end, or a line the editor has added, which takes the line
// end of its file when it is written.
enum class LineEnd : quint8 { None, CrLf, Lf, Cr };

// The bytes of a data file around its text: encoding, byte-order mark and
// the line end that new lines get.
struct DataFileFormat
{
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false; // always true for UTF-16, which is detected by it
    LineEnd lineEnd = LineEnd::Lf;

    // What a new file is written in unless the player chooses otherwise.
    static DataFileFormat newFileDefault() { return {TextEncoding::Utf8, false, LineEnd::Lf}; }
    // For older tools that read Shift_JIS with CR LF only.
    static DataFileFormat legacy() { return {TextEncoding::ShiftJis, false, LineEnd::CrLf}; }

    friend bool operator==(const DataFileFormat &, const DataFileFormat &) = default;
};

// "UTF-8（BOM なし）・LF" and the like, for the player.
QString describeFormat(const DataFileFormat &format);
QString describeEncoding(TextEncoding encoding);

QByteArray byteOrderMark(TextEncoding encoding);
QByteArray lineEndBytes(TextEncoding encoding, LineEnd end);

// Text in an encoding, or nothing when the encoding cannot hold all of it
// exactly: a character that it has no code for, or one that would come back
// as another character when the file is read again.
std::optional<QByteArray> encodeExactly(TextEncoding encoding, QStringView text);

// The first character (a whole code point) of text that the encoding cannot
// hold exactly; empty text when it holds all of it.
QString firstUnencodable(TextEncoding encoding, QStringView text);

// Text with the characters that Shift_JIS lacks but has a look-alike for
// (the wave dash of Linux input methods, the dashes, ¬, ¢, £) replaced by
// those look-alikes; empty text when that does not make it encodable.
QString encodableLookAlike(TextEncoding encoding, const QString &text);

} // namespace porukano
