/*
 * Caps a thread pool: 16 threads become 2, 1 stays.
 */
#include "platform/system/worker_threads.h"

#include <QThreadPool>
#include <algorithm>

void boundWorkerThreads(QThreadPool& pool) {
    pool.setMaxThreadCount(std::min(pool.maxThreadCount(), maxWorkerThreads));
}
