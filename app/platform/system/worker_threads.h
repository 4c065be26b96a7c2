#pragma once
// How many threads the shared pool may keep. Qt splits a large fill or image conversion among the
// pool's threads, one per core by default, and a thread once started keeps its stack and its own
// malloc arena while it is reused, which the panel's repaints do every few seconds: an idle tray
// application held a dozen of them on a machine of sixteen cores. Its fills are small enough that
// two threads paint them as quickly as it needs.

class QThreadPool;

inline constexpr int maxWorkerThreads = 2;

// Lowers the pool's limit to maxWorkerThreads; a lower limit is kept.
void boundWorkerThreads(QThreadPool& pool);
