#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace porukano::reference {

// A second, deliberately plain reading of the data file rules, written apart
// from the game's own loader so that the fuzzers can hold one against the
// other. It favours being obviously right over being fast: it decodes the
// bytes character by character, splits the text into a list of lines and
// sorts each line into its kind.

enum class Encoding { Utf8, Utf16LE, Utf16BE, ShiftJis };

struct Decoded
{
    Encoding encoding = Encoding::Utf8;
    QString text;
};

// Picks the encoding (byte-order mark, else valid UTF-8, else Shift_JIS as
// Windows writes it) and decodes. Broken sequences show as U+FFFD; every
// byte below 0x80 outside a double-byte letter stands for itself.
Decoded decode(QByteArrayView bytes);

struct Section
{
    qint64 firstLine = 0; // 1-based line of the file on which it begins
    QString title;
    QString suffix;
    bool used = true;  // false once a marker line was read
    QStringList items; // the item lines, without the terminator
    bool terminated = false;
};

struct Tables
{
    bool ok = false;
    QList<Section> sections;
    int maxItems = 0;
};

// The lines of the text: CR LF, a lone CR and a lone LF each end one, and a
// line end at the very end does not begin another line.
QStringList splitLines(const QString &text);

Tables read(const QString &text);

inline constexpr int SectionLimit = 256;
inline constexpr int LineCounterLimit = 32767;

} // namespace porukano::reference
