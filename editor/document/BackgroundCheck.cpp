#include "BackgroundCheck.h"

#include <QMetaObject>
#include <QMutex>
#include <QThreadPool>

#include <optional>

namespace porukano {

FileCheck FileCheck::of(const DataDocument &document, const QString &displayName, PlainFormCache *cache)
{
    FileCheck check;
    DataDocument::Encoded encoded = document.encode();
    if (!encoded.ok) {
        check.encodingProblem = encoded.problem;
        encoded = document.encode(DataFileFormat::newFileDefault());
    }
    auto report = std::make_shared<DataFileReport>(DataFileReport::inspectBytes(encoded.bytes, displayName));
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

    QThreadPool pool;
    QMutex mutex;
    std::optional<Request> pending;
    bool running = false;
    bool closing = false;
    QObject *context = nullptr; // outlives this object's requests: see the destructor
    Done done;
    // Used by one check at a time: the pool has one thread.
    PlainFormCache cache;
};

BackgroundCheck::BackgroundCheck(QObject *context, Done done) : m_shared(std::make_shared<Shared>())
{
    m_shared->pool.setMaxThreadCount(1);
    m_shared->context = context;
    m_shared->done = std::move(done);
}

BackgroundCheck::~BackgroundCheck()
{
    {
        QMutexLocker requestLock(&m_shared->mutex);
        m_shared->closing = true;
        m_shared->pending.reset();
    }
    m_shared->pool.waitForDone();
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
    shared->pool.start([shared] {
        for (;;) {
            std::optional<Shared::Request> next;
            {
                QMutexLocker lock(&shared->mutex);
                if (!shared->pending || shared->closing) {
                    shared->running = false;
                    return;
                }
                next.swap(shared->pending);
            }
            FileCheck check = FileCheck::of(next->document, next->displayName, &shared->cache);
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
    m_shared->pool.waitForDone();
}

} // namespace porukano
