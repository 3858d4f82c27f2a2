#pragma once

#include "DocumentContent.h"

#include <QByteArray>
#include <QByteArrayView>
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

// What readUtf8Lines needs to know of a file's bytes, learnt while they are
// read: where the CRs and LFs stand, and how many UTF-16 units each cell of
// the bytes decodes to if it is UTF-8. Cells are of cellBytes, from the
// file's start; blocks are seen whole cells at a time (the last may be
// short), each block by one thread, different blocks at once.
class Utf8Scan
{
public:
    static constexpr qsizetype cellBytes = qsizetype(256) * 1024;

    explicit Utf8Scan(qsizetype size);
    void see(qsizetype offset, QByteArrayView block);

    qsizetype size() const { return m_size; }
    // The CR and LF offsets in cell c, in order.
    const QList<qsizetype> &lineEnds(qsizetype c) const { return m_ends[c]; }
    qsizetype units(qsizetype c) const { return m_units[c]; }

private:
    qsizetype m_size = 0;
    QList<QList<qsizetype>> m_ends;
    QList<qsizetype> m_units;
};

// The lines of bytes from `from` on (behind a byte-order mark), or nothing
// when those bytes are not UTF-8 through and through; the caller then reads
// them another way. A scan of the same bytes, when given, spares the passes
// over them that it has made. A stop asked for meanwhile ends the work
// early, with nothing.
std::optional<Utf8Lines> readUtf8Lines(const QByteArray &bytes, qsizetype from, const std::stop_token &stop = {},
                                       const Utf8Scan *scan = nullptr);

} // namespace porukano
