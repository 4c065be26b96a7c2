#pragma once
// Shared between a run's worker and whoever cancels it: a cancel that arrives before the start
// prevents it, one that arrives during the start waits for it and then stops the started child.

#include <QString>
#include <QStringList>
#include <mutex>

#include "helper_client/helper_process.h"

class HelperProcessCancellation {
public:
    // Starts the child unless the run was cancelled. Returns 0, ECANCELED when cancelled (nothing
    // was started), or the start's error number.
    int launch(HelperProcess& process, const QString& executable, const QStringList& arguments, bool withInputPipe);
    // Marks the run cancelled and sends SIGTERM to its child's group at once. Any thread.
    void cancel();
    bool isCancelled() const;
    // The run is over: later cancels no longer reach the child.
    void clear();

private:
    mutable std::mutex lock_;
    HelperProcess* process_ = nullptr;
    bool cancelled_ = false;
};
