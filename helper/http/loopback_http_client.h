#pragma once
// The helper's own HTTP/1.1 client for the local server: plain HTTP to 127.0.0.1 only, one
// connection per request, no proxy, no redirects followed and no library to load, so that a
// status poll does not pay for a general-purpose HTTP stack. The request goes out with exactly the
// caller's headers after Host, plus the connection's own Connection and Content-Length; the
// response is handed to a receiver as it arrives. Two clocks bound the exchange as in
// `performHTTPTransfer`: a pause without progress fails it, the hard limit gives it up. Once
// connected, and before a byte is sent, the listener that took the connection is judged
// (`admitListener`): another user's program is sent nothing, and the pairing token goes only to a
// listener of this user's.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "http/http_transfer.h"
#include "http/transfer_cancel.h"

struct LoopbackTransferRequest {
    int port = 0;
    // The path and query, already escaped URL text.
    std::string target;
    std::string method = "GET";
    // Sent in this order, after Host; names are unique (callers resolve replacements) and never
    // Host, Connection, Content-Length or Transfer-Encoding, which belong to the connection.
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
    // The longest pause without progress (connecting, sending or receiving) that is tolerated.
    double idleSeconds = 5;
    // The whole exchange, after which the caller stops waiting for it.
    double limitSeconds = 7;
    // When given, another thread may stop the exchange at any moment; it then ends as failed.
    const TransferCancel* cancel = nullptr;
};

// notSent when the request could not be formed safely (a method, header or target that would
// split it, or a header the connection owns), no socket could be made, or the listener is another
// user's; nothing went out then.
HTTPTransferEnd performLoopbackTransfer(const LoopbackTransferRequest& request, HTTPTransferReceiver& receiver);
