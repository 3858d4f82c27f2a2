#pragma once

#include <QtGlobal>

#include <functional>

namespace porukano {

// Runs work(0) … work(count - 1), each once, on the global thread pool and
// the calling thread together, and returns when all are done. The calling
// thread takes jobs too, so this never waits on a pool that is busy (even
// when it is called from one of the pool's own threads). Jobs must not
// depend on one another's order.
void runInParallel(qsizetype count, const std::function<void(qsizetype)> &work);

} // namespace porukano
