#pragma once

#include <QEventLoop>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace porukano {

// For tests: when set, runs on the job's thread just before each job, so
// that a test can hold the job while it makes something happen around it.
inline std::function<void()> &besideJobHold()
{
    static std::function<void()> hold;
    return hold;
}

// Runs job on a thread of its own and returns what it gives, while this
// thread's event loop keeps turning: windows repaint and take input, and
// the game goes on, however long a huge file takes to read or write. The
// caller keeps whatever the job uses from changing meanwhile (a window
// that waits is disabled), and must expect events, even its own window's
// closing, to be handled before this returns.
template <typename Job>
auto runBeside(Job job) -> decltype(job())
{
    std::optional<decltype(job())> result;
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        if (const std::function<void()> &hold = besideJobHold())
            hold();
        result.emplace(job());
    }));
    // Queued to this thread: a job that ends before the loop starts still
    // ends it.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    return std::move(*result);
}

} // namespace porukano
