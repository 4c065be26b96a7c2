// Runs the stream's loopback transfer on its worker thread.

#include "sessions/commands/stream/session_stream_transfer.h"

LoopbackSessionStream::LoopbackSessionStream(LoopbackTransferRequest request, SessionStreamPump& pump)
    : request_(std::move(request)), pump_(pump) {
    request_.cancel = &cancel_;
    worker_ = std::thread([this] {
        performLoopbackTransfer(request_, pump_);
        // Runs whatever the transfer's outcome, since the watcher waits on it.
        pump_.finish();
    });
}

LoopbackSessionStream::~LoopbackSessionStream() {
    // Must come before the join, which would otherwise last until the transfer ended by itself.
    cancel_.trigger();
    if (worker_.joinable()) worker_.join();
}
