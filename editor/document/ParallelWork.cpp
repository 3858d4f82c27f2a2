#include "ParallelWork.h"

#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <memory>

namespace porukano {

namespace {

// A few helpers are enough for work bound by memory; more would only take
// cores from the other programs on the machine.
constexpr int kMaxHelpers = 7;

struct Jobs
{
    std::function<void(qsizetype)> work;
    qsizetype count = 0;
    std::atomic<qsizetype> next{0};
    QMutex mutex;
    QWaitCondition allDone;
    qsizetype done = 0;

    // Takes jobs until none is left.
    void take()
    {
        qsizetype finished = 0;
        for (qsizetype i = next++; i < count; i = next++) {
            work(i);
            ++finished;
        }
        if (finished == 0)
            return;
        const QMutexLocker lock(&mutex);
        done += finished;
        if (done == count)
            allDone.wakeAll();
    }
};

} // namespace

void runInParallel(qsizetype count, const std::function<void(qsizetype)> &work)
{
    if (count <= 0)
        return;
    if (count == 1) {
        work(0);
        return;
    }
    // Shared with helpers that may start only after every job is done.
    auto jobs = std::make_shared<Jobs>();
    jobs->work = work;
    jobs->count = count;
    const qsizetype helpers = std::min<qsizetype>({count - 1, kMaxHelpers, QThread::idealThreadCount() - 1});
    for (qsizetype h = 0; h < helpers; ++h)
        QThreadPool::globalInstance()->start([jobs] { jobs->take(); });
    jobs->take();
    const QMutexLocker lock(&jobs->mutex);
    while (jobs->done < jobs->count)
        jobs->allDone.wait(&jobs->mutex);
}

} // namespace porukano
