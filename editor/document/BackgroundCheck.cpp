#include "BackgroundCheck.h"

#include "ParallelWork.h"
#include "Utf8Decoding.h"

#include <QMetaObject>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

namespace porukano {

DecodedText decodeDataFileInParallel(QByteArrayView bytes, qsizetype pieceBytes)
{
    const QByteArrayView utf8Mark("\xEF\xBB\xBF");
    const bool marked = bytes.startsWith(utf8Mark);
    // A UTF-16 mark decides first, and a file of a few pieces is not worth
    // the threads.
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.size() < 2 * pieceBytes)
        return decodeDataFile(bytes);

    const qsizetype from = marked ? utf8Mark.size() : 0;
    QList<qsizetype> cuts{from};
    while (cuts.last() < bytes.size()) {
        const qsizetype at = cuts.last() + pieceBytes;
        if (at >= bytes.size()) {
            cuts.append(bytes.size());
            break;
        }
        // The next byte that begins a sequence (or is a broken one): the
        // piece before it then ends with whole sequences.
        qsizetype cut = at;
        while (cut < bytes.size() && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            ++cut;
        cuts.append(cut);
    }
    const qsizetype pieces = cuts.size() - 1;
    QList<QString> texts(pieces);
    std::atomic<bool> broken = false;
    runInParallel(pieces, [&](qsizetype p) {
        if (broken && !marked)
            return;
        // A mark that begins a piece is text, as it is in the middle of the
        // whole.
        bool valid = true;
        texts[p] = decodeUtf8(bytes.sliced(cuts[p], cuts[p + 1] - cuts[p]), &valid);
        if (!valid)
            broken = true;
    });
    // Bytes that are not UTF-8 throughout, and have no mark that says
    // they are, are Shift_JIS.
    if (broken && !marked)
        return decodeDataFile(bytes);

    QList<qsizetype> at(pieces + 1, 0);
    for (qsizetype p = 0; p < pieces; ++p)
        at[p + 1] = at[p] + texts[p].size();
    DecodedText decoded;
    decoded.encoding = TextEncoding::Utf8;
    decoded.text = QString(at.last(), Qt::Uninitialized);
    QChar *const out = decoded.text.data();
    runInParallel(pieces, [&](qsizetype p) {
        std::memcpy(out + at[p], texts[p].constData(), texts[p].size() * sizeof(QChar));
        texts[p] = QString();
    });
    return decoded;
}

FileCheck FileCheck::of(const DataDocument &document, const QString &displayName, PlainFormCache *cache)
{
    FileCheck check;
    DataDocument::Encoded encoded = document.encode();
    if (!encoded.ok) {
        check.encodingProblem = encoded.problem;
        encoded = document.encode(DataFileFormat::newFileDefault());
    }
    DecodedText decoded = decodeDataFileInParallel(encoded.bytes);
    encoded.bytes = QByteArray();
    auto report = std::make_shared<DataFileReport>(DataFileReport::inspectDecoded(std::move(decoded), displayName));
    QList<int> dealt;
    for (int s : report->deal())
        dealt << s - 1;
    check.duplicates = findDuplicates(document.content(), dealt, cache);
    check.report = std::move(report);
    return check;
}

struct BackgroundCheck::Shared
{
    struct Request
    {
        DataDocument document;
        QString displayName;
        quint64 generation = 0;
    };

    QMutex mutex;
    QWaitCondition idle;
    std::optional<Request> pending;
    // One job at a time takes the requests, so that checks never overlap.
    bool running = false;
    bool closing = false;
    QObject *context = nullptr; // outlives this object's requests: see the destructor
    Done done;
    Checker checker;
    // Used by the one job that runs.
    PlainFormCache cache;
};

BackgroundCheck::BackgroundCheck(QObject *context, Done done, Checker checker) : m_shared(std::make_shared<Shared>())
{
    m_shared->context = context;
    m_shared->done = std::move(done);
    m_shared->checker = checker ? std::move(checker) : Checker(&FileCheck::of);
}

BackgroundCheck::~BackgroundCheck()
{
    // A check that is running is not waited for: closing an editor over a
    // huge item would stall the game for as long as the check takes. The
    // job holds what it uses, drops its answer and ends on its own; the
    // application waits for the global pool's jobs before it goes.
    QMutexLocker requestLock(&m_shared->mutex);
    m_shared->closing = true;
    m_shared->pending.reset();
}

quint64 BackgroundCheck::request(const DataDocument &document, const QString &displayName)
{
    const quint64 generation = ++m_latest;
    QMutexLocker requestLock(&m_shared->mutex);
    m_shared->pending = Shared::Request{document, displayName, generation};
    if (m_shared->running)
        return generation;
    m_shared->running = true;
    std::shared_ptr<Shared> shared = m_shared;
    QThreadPool::globalInstance()->start([shared] {
        for (;;) {
            std::optional<Shared::Request> next;
            {
                QMutexLocker lock(&shared->mutex);
                if (!shared->pending || shared->closing) {
                    shared->running = false;
                    shared->idle.wakeAll();
                    return;
                }
                next.swap(shared->pending);
            }
            FileCheck check = shared->checker(next->document, next->displayName, &shared->cache);
            check.generation = next->generation;
            QMutexLocker lock(&shared->mutex);
            if (shared->closing)
                continue;
            // Queued to the context's thread. The owner's destructor sets
            // closing before its context goes, and a context that goes
            // takes its queued calls with it.
            QMetaObject::invokeMethod(
                shared->context,
                [shared, check = std::move(check)] {
                    // Read in the context's thread, where the destructor
                    // sets it.
                    if (!shared->closing)
                        shared->done(check);
                },
                Qt::QueuedConnection);
        }
    });
    return generation;
}

void BackgroundCheck::waitForIdle()
{
    QMutexLocker lock(&m_shared->mutex);
    while (m_shared->running)
        m_shared->idle.wait(&m_shared->mutex);
}

} // namespace porukano
