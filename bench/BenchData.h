#pragma once

#include <QByteArray>
#include <QString>

namespace porukano::bench {

// A sentence data file as a player might write one, only far larger: each
// section has a title, a comment, sometimes a suffix, and items made of
// everyday Japanese phrases. The same arguments always give the same text.
QString generateDataFile(int sections, int itemsPerSection, unsigned seed = 1);

// The text as a file made on Windows (Shift_JIS, CR LF line ends as given)
// or as one made elsewhere (UTF-8).
QByteArray encodeShiftJis(const QString &text);
QByteArray encodeUtf8(const QString &text);

} // namespace porukano::bench
