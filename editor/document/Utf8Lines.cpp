#include "Utf8Lines.h"

#include "ParallelWork.h"

#include <QStringDecoder>

#include <atomic>
#include <cstring>

namespace porukano {

namespace {

// A job decodes about this many bytes: large enough that a job costs
// nothing to hand out, small enough that a huge line spreads over threads.
constexpr qsizetype kJobBytes = qsizetype(2) * 1024 * 1024;
// Bytes that are looked at first, alone: a Shift_JIS file shows itself
// there, before any thread is started.
constexpr qsizetype kProbeBytes = 4096;
// A line's text that leaves more room than this unused is made to fit.
constexpr qsizetype kSlackUnits = 64 * 1024;

// A byte-order mark that begins a piece is text, as it is in the middle of
// the whole; each piece is decoded on its own, so an error is a real one.
constexpr auto kFlags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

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

// The lines, by the loader's rule: CR LF, a lone CR and a lone LF each end
// one. The line-end bytes are looked for on several threads, each in a
// stretch of the file of its own, and the lines cut from them in order.
QList<LineSpan> findLines(const QByteArray &bytes, qsizetype from)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    const qsizetype stretches = std::max<qsizetype>(1, (size - from) / kJobBytes);
    QList<QList<qsizetype>> found(stretches);
    QList<qsizetype> *const foundData = found.data();
    const qsizetype stretchBytes = (size - from) / stretches;
    runInParallel(stretches, [&](qsizetype k) {
        const qsizetype begin = from + k * stretchBytes;
        const qsizetype end = k + 1 == stretches ? size : begin + stretchBytes;
        const auto nextOf = [&](char c, qsizetype at) -> qsizetype {
            const void *hit = at < end ? std::memchr(data + at, c, size_t(end - at)) : nullptr;
            return hit ? static_cast<const char *>(hit) - data : end;
        };
        QList<qsizetype> &ends = foundData[k];
        for (qsizetype lf = nextOf('\n', begin), cr = nextOf('\r', begin); lf < end || cr < end;) {
            if (lf < cr) {
                ends.append(lf);
                lf = nextOf('\n', lf + 1);
            } else {
                ends.append(cr);
                cr = nextOf('\r', cr + 1);
            }
        }
    });

    QList<LineSpan> spans;
    qsizetype pos = from;
    for (const QList<qsizetype> &ends : found) {
        for (const qsizetype stop : ends) {
            if (stop < pos)
                continue; // the LF of a CR LF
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
    QChar *target = nullptr; // where a piece's text goes
    qsizetype written = 0;   // units the piece gave
};

struct HugeLine
{
    qsizetype line = 0;
    qsizetype firstJob = 0;
    qsizetype jobCount = 0;
    QString scratch;
};

} // namespace

std::optional<Utf8Lines> readUtf8Lines(const QByteArray &bytes, qsizetype from)
{
    const char *data = bytes.constData();
    {
        const qsizetype n = std::min(kProbeBytes, bytes.size() - from);
        const qsizetype whole = from + n < bytes.size() ? wholeSequences(data + from, n) : n;
        QStringDecoder probe(QStringConverter::Utf8, kFlags);
        (void)probe.decode(QByteArrayView(data + from, whole));
        if (probe.hasError())
            return std::nullopt;
    }

    const QList<LineSpan> spans = findLines(bytes, from);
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
            // Room for as many units as bytes, which UTF-8 never exceeds;
            // each piece is decoded at its own byte offset, and copied into
            // the line's text, made to measure, once all are done.
            HugeLine record{i, jobs.size(), 0, QString(spans[i].size, Qt::Uninitialized)};
            qsizetype at = spans[i].start;
            const qsizetype stop = spans[i].start + spans[i].size;
            while (at < stop) {
                qsizetype n = std::min(kJobBytes, stop - at);
                if (at + n < stop)
                    n = wholeSequences(data + at, n);
                if (n == 0)
                    n = std::min(kJobBytes, stop - at); // broken anyway: the decoder says so
                Job job;
                job.line = i;
                job.from = at;
                job.size = n;
                job.target = record.scratch.data() + (at - spans[i].start);
                jobs.append(job);
                at += n;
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

    // The jobs write to lines and pieces of their own only.
    std::atomic<bool> broken{false};
    Job *const jobData = jobs.data();
    SplitLine *const lineData = out.lines.data();
    const LineSpan *const spanData = spans.constData();
    runInParallel(jobs.size(), [&](qsizetype j) {
        Job &job = jobData[j];
        QStringDecoder decoder(QStringConverter::Utf8, kFlags);
        if (job.lineCount == 0) {
            job.written = decoder.appendToBuffer(job.target, QByteArrayView(data + job.from, job.size)) - job.target;
        } else {
            for (qsizetype i = job.firstLine; i < job.firstLine + job.lineCount; ++i) {
                const LineSpan &span = spanData[i];
                QString text(span.size, Qt::Uninitialized);
                QChar *end = decoder.appendToBuffer(text.data(), QByteArrayView(data + span.start, span.size));
                text.truncate(end - text.constData());
                if (text.capacity() - text.size() > kSlackUnits)
                    text.squeeze();
                lineData[i].text = std::move(text);
                if (decoder.hasError())
                    break;
            }
        }
        if (decoder.hasError())
            broken = true;
    });
    if (broken)
        return std::nullopt;

    for (HugeLine &record : huge) {
        qsizetype units = 0;
        QList<qsizetype> at;
        for (qsizetype j = record.firstJob; j < record.firstJob + record.jobCount; ++j) {
            at.append(units);
            units += jobs[j].written;
        }
        QString text(units, Qt::Uninitialized);
        QChar *const target = text.data();
        const qsizetype *const offsets = at.constData();
        runInParallel(record.jobCount, [&](qsizetype p) {
            const Job &job = jobData[record.firstJob + p];
            std::memcpy(target + offsets[p], job.target, size_t(job.written) * sizeof(QChar));
        });
        record.scratch = QString();
        out.lines[record.line].text = std::move(text);
    }
    for (qsizetype i = 0; i < spans.size(); ++i)
        out.lines[i].end = spans[i].end;
    return out;
}

} // namespace porukano
