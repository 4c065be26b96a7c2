#pragma once
// The session event stream's transfer over the helper's loopback client, on a worker thread of its
// own so that the command's thread can watch it; a cancel wakes the transfer at once, even while it
// waits on a silent connection.

#include <thread>

#include "http/loopback_http_client.h"
#include "http/transfer_cancel.h"
#include "sessions/commands/stream/session_stream_watch.h"

class LoopbackSessionStream final : public SessionStreamTransfer {
public:
    // Starts the transfer at once; `pump` receives it and must outlive this object.
    LoopbackSessionStream(LoopbackTransferRequest request, SessionStreamPump& pump);
    // Cancels what is left of the transfer and waits for its thread.
    ~LoopbackSessionStream() override;
    LoopbackSessionStream(const LoopbackSessionStream&) = delete;
    LoopbackSessionStream& operator=(const LoopbackSessionStream&) = delete;

    bool waitFinished(double seconds) override { return pump_.waitFinished(seconds); }
    SessionStreamSnapshot snapshot() const override { return pump_.snapshot(); }
    void cancel() override { cancel_.trigger(); }

private:
    TransferCancel cancel_;
    LoopbackTransferRequest request_;
    SessionStreamPump& pump_;
    // Last, so that it starts after everything it uses exists.
    std::thread worker_;
};
