#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace porukano {

// Text to Windows Shift_JIS (CP932) through the program's own table, the
// reverse of ShiftJisDecoder, so that no converter library is needed. Every
// character below U+0080 is its own byte. A letter that several byte pairs
// stand for is written as Windows writes it: the first pair in byte order,
// except that IBM's own rows (0xFA to 0xFC) win over NEC's copies of them
// (0xED, 0xEE). Empty when the text holds a character Shift_JIS cannot hold.
std::optional<QByteArray> encodeShiftJis(QStringView text);

} // namespace porukano
