#pragma once
// One helper run from start to decided outcome, on the calling thread: the child's output is
// drained and its input written by one poll loop (25 ms per pass), so neither side can deadlock
// the other, and every limit, the time limit and a cancel are noticed within one pass.

#include <QString>
#include <functional>

#include "helper_client/helper_process_cancellation.h"
#include "helper_client/helper_request.h"
#include "helper_client/helper_result.h"
#include "models/time/clock.h"

struct HelperProcessRun {
    QString executable;
    HelperRequest request;
    qint64 outputLimit = 0;
    // Measures the time limit and the grace period for streams after the child exited.
    const Clock* clock = nullptr;
    // Called on this thread for each progress line, never while a lock is held.
    std::function<void(const QString& line)> progress;
};

// Blocks until the outcome is decided and the child is stopped: the accepted reply or the error.
// Whatever the outcome, by the time this returns the child's group has ended or been sent
// SIGTERM and, 0.5 seconds later if still there, SIGKILL, and every progress line was delivered.
HelperResult runHelperProcess(const HelperProcessRun& run, HelperProcessCancellation& cancellation);
