#pragma once
// A child program started in a process group of its own. Its termination is observed without
// reaping it, so that its process-group id cannot pass to another process while the caller may
// still signal the group; the child is reaped when this object goes.

#include <optional>
#include <string>
#include <sys/types.h>

#include "frame/environment.h"

class SpawnedChild {
public:
    // Starts `executable` (no PATH search) with `arguments`, exactly `environment`, standard input
    // on `input` (the null device when it is -1), standard output on `output` and standard error
    // there too, or on the null device with `discardErrors`. Descriptors other than these three are
    // not inherited. Throws HelperError "Could not start <name>: <reason>".
    SpawnedChild(const std::string& executable, const Arguments& arguments, const Environment& environment,
                 int output, bool discardErrors = false, int input = -1);
    ~SpawnedChild();
    SpawnedChild(const SpawnedChild&) = delete;
    SpawnedChild& operator=(const SpawnedChild&) = delete;

    // The exit status, or the signal's number for a child ended by a signal; nothing while it runs.
    std::optional<int> terminationCode();
    // Whether the child ended by a signal rather than by exiting; false while it runs.
    bool endedBySignal();
    // Waits in real time, at most `seconds`, for the child to end; true when it has.
    bool waitForTermination(double seconds);
    // Sends `signal` to the child and to every process still in its group.
    void signalGroup(int signal) const;

private:
    pid_t pid_ = -1;
    // Readable once the child has ended, so a wait wakes at the exit instead of at the next poll
    // step; -1 where the kernel offers no process descriptors.
    int exitDescriptor_ = -1;
    std::optional<int> code_;
    bool signalled_ = false;
};
