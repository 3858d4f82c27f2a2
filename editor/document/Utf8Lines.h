#pragma once

#include "DocumentContent.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <stop_token>

namespace porukano {

// A file's lines read as UTF-8 in one pass over its bytes: the lines are
// found in the bytes (a line end is one byte in UTF-8 and never part of
// another character), and their text is decoded on several threads at once,
// a huge line in pieces. Each line's bytes are the view of the file's that
// it was decoded from, and decode on their own to exactly its text.
struct Utf8Lines
{
    QList<SplitLine> lines;
    QList<LineBytes> raw;
    QList<LineEnd> ends;
};

// The lines of bytes from `from` on (behind a byte-order mark), or nothing
// when those bytes are not UTF-8 through and through; the caller then reads
// them another way. A stop asked for meanwhile ends the work early, with
// nothing.
std::optional<Utf8Lines> readUtf8Lines(const QByteArray &bytes, qsizetype from, const std::stop_token &stop = {});

} // namespace porukano
