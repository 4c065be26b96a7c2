#pragma once
// One helper child: started in a process group of its own with pipes for its output (and its
// input when there is any), its exit read without blocking, and stopped together with everything
// it started; it is reaped only once that stop is over, so the group's number stays its own.

#include <QString>
#include <QStringList>
#include <mutex>
#include <sys/types.h>

class HelperProcess {
public:
    HelperProcess() = default;
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Starts the executable with the app's environment and working folder. Standard input is a
    // pipe when withInputPipe, else the null device. The app's ends are non-blocking.
    // Returns 0, or the error number of the failure.
    int start(const QString& executable, const QStringList& arguments, bool withInputPipe);

    int outputDescriptor() const { return output_; }
    int errorDescriptor() const { return error_; }
    int inputDescriptor() const { return input_; }
    // The end of one stream was read: nothing of ours is held open through it any more.
    void markOutputEnded();
    void markErrorEnded();
    void closeInput();

    // Whether the child still runs; once it has ended, its exit status is kept and the child is
    // left unreaped until stop().
    bool isRunning();
    // The exit code once the child has ended; -1 for a child ended by a signal.
    int exitStatus() const;

    // SIGTERM to the child's process group while the child has not been reaped. Callable from
    // any thread: this is how a cancel reaches a running helper at once.
    void terminate();
    // Stops what is left of the group: the child, or descendants still holding the output pipes
    // after the child exited. SIGTERM to the group; SIGKILL when it has not gone 0.5 seconds later;
    // then up to 1 second more. Blocks the calling thread; returns at once when nothing remains.
    // Then reaps the child if it has ended.
    void stop();

private:
    void signalGroup(int signal);
    void reapExitedChild();
    bool groupRemains();
    bool outputsHeldOpen() const;
    bool waitUntilGone(double seconds);

    mutable std::mutex lock_;  // guards exited_, reaped_ and status_ between the reaping and terminate()
    pid_t pid_ = -1;
    bool exited_ = false;
    bool reaped_ = false;
    int status_ = -1;
    int output_ = -1;
    int error_ = -1;
    int input_ = -1;
    bool outputEnded_ = false;
    bool errorEnded_ = false;
};
