#include "Utf8Lines.h"

#include "ParallelWork.h"
#include "Utf8Decoding.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace porukano {

namespace {

// A job decodes about this many bytes: large enough that a job costs
// nothing to hand out, small enough that a huge line spreads over threads.
constexpr qsizetype kJobBytes = qsizetype(2) * 1024 * 1024;
// A huge line is decoded in pieces cut where the scan's cells are, each
// small enough that its bytes stay in the core's cache.
constexpr qsizetype kPieceBytes = Utf8Scan::cellBytes;
// Bytes that are looked at first, alone: a Shift_JIS file shows itself
// there, before any thread is started.
constexpr qsizetype kProbeBytes = 4096;
// A line's text that leaves more room than this unused is made to fit.
constexpr qsizetype kSlackUnits = 64 * 1024;

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How many of the n bytes at p end on a whole sequence: a piece boundary
// is moved back past continuation bytes (at most three of them).
qsizetype wholeSequences(const char *p, qsizetype n)
{
    for (qsizetype back = 0; back < 4 && back < n; ++back) {
        if (!isContinuation(p[n - back]))
            return n - back;
    }
    return n;
}

struct LineSpan
{
    qsizetype start = 0;
    qsizetype size = 0;
    LineEnd end = LineEnd::None;
};

// The offsets of the CRs and LFs in bytes [begin, end) of data, in order.
void findLineEnds(const char *data, qsizetype begin, qsizetype end, QList<qsizetype> &ends)
{
    const auto nextOf = [&](char c, qsizetype at) -> qsizetype {
        const void *hit = at < end ? std::memchr(data + at, c, size_t(end - at)) : nullptr;
        return hit ? static_cast<const char *>(hit) - data : end;
    };
    for (qsizetype lf = nextOf('\n', begin), cr = nextOf('\r', begin); lf < end || cr < end;) {
        if (lf < cr) {
            ends.append(lf);
            lf = nextOf('\n', lf + 1);
        } else {
            ends.append(cr);
            cr = nextOf('\r', cr + 1);
        }
    }
}

// The lines, by the loader's rule: CR LF, a lone CR and a lone LF each end
// one. The line-end bytes are taken from the scan, or else looked for on
// several threads, each in a stretch of the file of its own; the lines are
// then cut from them in order.
QList<LineSpan> findLines(const QByteArray &bytes, qsizetype from, const Utf8Scan *scan)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    QList<QList<qsizetype>> found;
    if (!scan) {
        const qsizetype stretches = std::max<qsizetype>(1, (size - from) / kJobBytes);
        found.resize(stretches);
        QList<qsizetype> *const foundData = found.data();
        const qsizetype stretchBytes = (size - from) / stretches;
        runInParallel(stretches, [&](qsizetype k) {
            const qsizetype begin = from + k * stretchBytes;
            findLineEnds(data, begin, k + 1 == stretches ? size : begin + stretchBytes, foundData[k]);
        });
    }

    QList<LineSpan> spans;
    qsizetype pos = from;
    const auto cut = [&](const QList<qsizetype> &ends) {
        for (const qsizetype stop : ends) {
            if (stop < pos)
                continue; // the LF of a CR LF, or a byte before from
            LineSpan span{pos, stop - pos, LineEnd::Lf};
            if (data[stop] == '\r' && stop + 1 < size && data[stop + 1] == '\n') {
                span.end = LineEnd::CrLf;
                pos = stop + 2;
            } else {
                span.end = data[stop] == '\r' ? LineEnd::Cr : LineEnd::Lf;
                pos = stop + 1;
            }
            spans.append(span);
        }
    };
    if (scan) {
        for (qsizetype c = 0; c * Utf8Scan::cellBytes < size; ++c)
            cut(scan->lineEnds(c));
    } else {
        for (const QList<qsizetype> &ends : std::as_const(found))
            cut(ends);
    }
    if (pos < size)
        spans.append(LineSpan{pos, size - pos, LineEnd::None});
    return spans;
}

// One job: either a run of whole lines, or one piece of a huge line.
struct Job
{
    qsizetype firstLine = 0;
    qsizetype lineCount = 0; // 0 for a piece of a line
    qsizetype line = 0;      // the huge line a piece belongs to
    qsizetype from = 0;      // the piece's bytes, within the file
    qsizetype size = 0;
    qsizetype units = 0; // what the piece decodes to, when it is UTF-8
    qsizetype at = 0;    // where its text goes in the line's
    qsizetype cell = -1; // the scan's cell whose count is the piece's
};

struct HugeLine
{
    qsizetype line = 0;
    qsizetype firstJob = 0;
    qsizetype jobCount = 0;
};

// The UTF-16 units that valid UTF-8 decodes to: one for each byte that
// begins a character, and a second for each four-byte one. Bytes that are
// not UTF-8 may decode to other counts; the decoder then says so.
qsizetype utf16Units(const char *p, qsizetype n)
{
    // Eight bytes at a time: a continuation byte has its top bits 10, a
    // four-byte lead its top four bits set. Each test leaves a 1 in its
    // byte's lowest bit, summed lane by lane for up to 255 words, then
    // across the lanes.
    constexpr std::uint64_t lows = 0x0101010101010101ULL;
    const auto laneSum = [](std::uint64_t lanes) {
        constexpr std::uint64_t pairs = 0x00FF00FF00FF00FFULL;
        const std::uint64_t wide = (lanes & pairs) + ((lanes >> 8) & pairs);
        return qsizetype((wide * 0x0001000100010001ULL) >> 48);
    };
    qsizetype units = n;
    qsizetype i = 0;
    while (i + 8 <= n) {
        std::uint64_t continuations = 0, fourByteLeads = 0;
        for (int word = 0; word < 255 && i + 8 <= n; ++word, i += 8) {
            std::uint64_t x;
            std::memcpy(&x, p + i, 8);
            continuations += ((x & ~(x << 1)) >> 7) & lows;
            fourByteLeads += ((x & (x << 1) & (x << 2) & (x << 3)) >> 7) & lows;
        }
        units += laneSum(fourByteLeads) - laneSum(continuations);
    }
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        units += (c >= 0xF0) - ((c & 0xC0) == 0x80);
    }
    return units;
}

// Where a piece that should end at `at` does end: behind the continuation
// bytes there (at most three), so that no character is split. Those bytes
// count for no unit, so the piece decodes to as many units as the bytes up
// to `at`.
qsizetype cutBehindContinuations(const char *data, qsizetype at, qsizetype stop)
{
    for (int k = 0; k < 3 && at < stop && isContinuation(data[at]); ++k)
        ++at;
    return at;
}

} // namespace

Utf8Scan::Utf8Scan(qsizetype size)
    : m_size(size)
    , m_ends((size + cellBytes - 1) / cellBytes)
    , m_units((size + cellBytes - 1) / cellBytes, 0)
{
}

void Utf8Scan::see(qsizetype offset, QByteArrayView block)
{
    Q_ASSERT(offset % cellBytes == 0 && offset + block.size() <= m_size);
    for (qsizetype at = 0; at < block.size(); at += cellBytes) {
        const qsizetype n = std::min(cellBytes, block.size() - at);
        const qsizetype c = (offset + at) / cellBytes;
        QList<qsizetype> &ends = m_ends[c];
        findLineEnds(block.data() + at, 0, n, ends);
        for (qsizetype &end : ends)
            end += offset + at;
        m_units[c] = utf16Units(block.data() + at, n);
    }
}

std::optional<Utf8Lines> readUtf8Lines(const QByteArray &bytes, qsizetype from, const std::stop_token &stopToken,
                                       const Utf8Scan *scan)
{
    if (scan && scan->size() != bytes.size())
        scan = nullptr;
    const char *data = bytes.constData();
    {
        const qsizetype n = std::min(kProbeBytes, bytes.size() - from);
        const qsizetype whole = from + n < bytes.size() ? wholeSequences(data + from, n) : n;
        bool valid = true;
        (void)decodeUtf8(QByteArrayView(data + from, whole), &valid);
        if (!valid)
            return std::nullopt;
    }

    const QList<LineSpan> spans = findLines(bytes, from, scan);
    Utf8Lines out;
    out.lines.resize(spans.size());
    out.raw.reserve(spans.size());
    out.ends.reserve(spans.size());
    for (const LineSpan &span : spans) {
        out.raw.append(LineBytes(bytes, span.start, span.size));
        out.ends.append(span.end);
    }

    QList<Job> jobs;
    QList<HugeLine> huge;
    for (qsizetype i = 0; i < spans.size();) {
        if (spans[i].size > kJobBytes) {
            // The line's text is made to measure once the pieces' units are
            // counted; each piece is then decoded into its own place in it.
            HugeLine record{i, jobs.size(), 0};
            const qsizetype stop = spans[i].start + spans[i].size;
            // Cut where the cells are: a piece that is one whole cell takes
            // the scan's count.
            for (qsizetype at = spans[i].start, cellAt = at; cellAt < stop;) {
                const qsizetype cellEnd = std::min(stop, (cellAt / kPieceBytes + 1) * kPieceBytes);
                const qsizetype end = cellEnd == stop ? stop : cutBehindContinuations(data, cellEnd, stop);
                Job job;
                job.line = i;
                job.from = at;
                job.size = end - at;
                if (scan && cellAt % kPieceBytes == 0 && cellEnd - cellAt == kPieceBytes)
                    job.cell = cellAt / kPieceBytes;
                if (job.size > 0)
                    jobs.append(job);
                at = end;
                cellAt = cellEnd;
            }
            record.jobCount = jobs.size() - record.firstJob;
            huge.append(std::move(record));
            ++i;
            continue;
        }
        Job job;
        job.firstLine = i;
        qsizetype total = 0;
        while (i < spans.size() && spans[i].size <= kJobBytes && total < kJobBytes) {
            total += spans[i].size;
            ++job.lineCount;
            ++i;
        }
        jobs.append(job);
    }

    Job *const jobData = jobs.data();
    // The huge lines' text, counted first: a piece that is UTF-8 decodes to
    // just so many units, so its text goes straight into its place.
    runInParallel(jobs.size(), [&](qsizetype j) {
        Job &job = jobData[j];
        if (job.lineCount == 0)
            job.units = job.cell >= 0 ? scan->units(job.cell) : utf16Units(data + job.from, job.size);
    });
    QList<QChar *> hugeText(spans.size(), nullptr);
    for (const HugeLine &record : huge) {
        qsizetype units = 0;
        for (qsizetype j = record.firstJob; j < record.firstJob + record.jobCount; ++j) {
            jobData[j].at = units;
            units += jobData[j].units;
        }
        out.lines[record.line].text = QString(units, Qt::Uninitialized);
        hugeText[record.line] = out.lines[record.line].text.data();
    }

    // The jobs write to lines and pieces of their own only. A piece is
    // decoded straight into its place, with room for the units counted for
    // it: bytes that are not UTF-8 never write past their place.
    std::atomic<bool> broken{false};
    SplitLine *const lineData = out.lines.data();
    const LineSpan *const spanData = spans.constData();
    QChar *const *const hugeData = hugeText.constData();
    runInParallel(jobs.size(), [&](qsizetype j) {
        if (broken || stopToken.stop_requested()) {
            broken = true;
            return;
        }
        const Job &job = jobData[j];
        if (job.lineCount == 0) {
            const Utf8Decoded decoded =
                decodeUtf8Into(QByteArrayView(data + job.from, job.size), hugeData[job.line] + job.at, job.units);
            if (!decoded.valid || decoded.units != job.units) {
                broken = true;
                return;
            }
        } else {
            for (qsizetype i = job.firstLine; i < job.firstLine + job.lineCount; ++i) {
                const LineSpan &span = spanData[i];
                QString text(span.size, Qt::Uninitialized);
                const Utf8Decoded decoded =
                    decodeUtf8Into(QByteArrayView(data + span.start, span.size), text.data(), text.size());
                text.truncate(decoded.units);
                if (text.capacity() - text.size() > kSlackUnits)
                    text.squeeze();
                lineData[i].text = std::move(text);
                if (!decoded.valid) {
                    broken = true;
                    return;
                }
            }
        }
    });
    if (broken)
        return std::nullopt;

    for (qsizetype i = 0; i < spans.size(); ++i)
        out.lines[i].end = spans[i].end;
    return out;
}

} // namespace porukano
