// The shared pool's limit: lowered to two threads, never raised, and a burst of work that asks for
// more runs on two threads.
#include <QMutex>
#include <QSet>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "platform/system/worker_threads.h"

TEST(WorkerThreadsTest, ThePoolKeepsAtMostTwoThreadsAndALowerLimitStays) {
    struct Limit {
        int before;
        int after;
    };
    for (const Limit& limit : {Limit{16, 2}, Limit{3, 2}, Limit{2, 2}, Limit{1, 1}}) {
        QThreadPool pool;
        pool.setMaxThreadCount(limit.before);
        boundWorkerThreads(pool);
        EXPECT_EQ(pool.maxThreadCount(), limit.after) << limit.before;
    }

    QThreadPool pool;
    pool.setMaxThreadCount(16);
    boundWorkerThreads(pool);
    QMutex guard;
    QSet<QThread*> threads;
    QSemaphore done;
    constexpr int tasks = 12;
    for (int task = 0; task < tasks; ++task) {
        pool.start([&] {
            const QMutexLocker locked(&guard);
            threads.insert(QThread::currentThread());
            done.release();
        });
    }
    done.acquire(tasks);
    pool.waitForDone();
    EXPECT_LE(threads.size(), maxWorkerThreads);
}
