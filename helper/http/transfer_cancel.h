#pragma once
// A stop that another thread can pull on a loopback transfer: a long-lived stream waits in poll
// for data that may never come, so the stop both sets a flag and wakes that wait through a pipe.
// Triggering it more than once is harmless.

#include <atomic>

class TransferCancel {
public:
    TransferCancel();
    ~TransferCancel();
    TransferCancel(const TransferCancel&) = delete;
    TransferCancel& operator=(const TransferCancel&) = delete;

    void trigger();
    bool triggered() const { return triggered_.load(); }
    // Readable once triggered; -1 when no pipe could be made (the flag still stops the transfer at
    // its next look, within a second).
    int wakeDescriptor() const { return readEnd_; }

private:
    std::atomic<bool> triggered_{false};
    int readEnd_ = -1;
    int writeEnd_ = -1;
};
