#pragma once
// One HTTP exchange through libcurl, driven on the caller's thread: the request goes out exactly as
// given (no redirects followed, no proxy, no headers of the client's own), the response head and
// body are handed to a receiver as they arrive, and two clocks bound it: a pause without progress
// ends it as a failure, and a hard limit ends it as given up. The size-capped download uses it;
// plain loopback requests use the built-in client (loopback_http_client.h), which shares the
// receiver and the ends declared here.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HTTPResponseHead {
    int status = 0;
    // Names in lower case; a repeated header's values joined with ", ".
    std::map<std::string, std::string> headers;
    // The announced Content-Length; -1 when the server announced none.
    std::int64_t expectedLength = -1;
};

class HTTPTransferReceiver {
public:
    virtual ~HTTPTransferReceiver() = default;
    // The final response head (interim 1xx heads are not handed on); false stops the transfer
    // before any body byte is read.
    virtual bool receiveHead(const HTTPResponseHead& head) = 0;
    // The next piece of the body; false stops the transfer.
    virtual bool receiveBody(std::string_view bytes) = 0;
};

struct HTTPTransferRequest {
    std::string url;
    std::string method = "GET";
    // Sent in this order, after Host; names are unique (callers resolve replacements).
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
    // The longest pause without progress (connecting, sending or receiving) that is tolerated.
    double idleSeconds = 5;
    // The whole exchange, after which the caller stops waiting for it.
    double limitSeconds = 7;
    // An outside service: the address and every redirect must be https.
    bool httpsOnly = false;
    // Only with `httpsOnly`: redirects (at most five) are followed to https addresses instead of
    // being the answer; a redirect to anything else fails the transfer. Only the final head and
    // body reach the receiver.
    bool followsRedirects = false;
    // A certificate authority bundle that replaces the system's (the tests' own authority).
    std::optional<std::string> certificateAuthorityFile = std::nullopt;
};

enum class HTTPTransferEnd {
    // Nothing was sent: the HTTP library is missing or the request could not be formed safely
    // (a method or header that would split the request).
    notSent,
    completed,
    // Refused, broken, stopped by the receiver, or idle for too long.
    failed,
    // The hard limit passed; the transfer was abandoned.
    gaveUp,
};

HTTPTransferEnd performHTTPTransfer(const HTTPTransferRequest& request, HTTPTransferReceiver& receiver);
