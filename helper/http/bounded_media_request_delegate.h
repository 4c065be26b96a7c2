#pragma once
// Streams a media body under a hard size cap: an announced length over the cap is refused before
// any byte is kept, a body that grows past it is cut off and dropped, and a body that ends short
// of its announced length counts as a failed transfer. Its callbacks run on the caller's thread
// inside the transfer loop, one at a time, so it needs no lock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/http_response.h"
#include "http/http_transfer.h"

class BoundedMediaRequestDelegate : public HTTPTransferReceiver {
public:
    explicit BoundedMediaRequestDelegate(std::int64_t maximumBytes) : maximumBytes_(maximumBytes) {}

    // True when the announced length is unknown (negative) or within the cap.
    bool acceptsExpectedLength(std::int64_t length) const;
    // Records the announced length and marks the body too large when the cap refuses it.
    bool prepareExpectedLength(std::int64_t length);
    // Keeps a chunk while it fits; otherwise marks the body too large and drops what was kept.
    bool accept(std::string_view chunk);
    // Records the end of the transfer; a failure or a length other than announced spoils it.
    void finish(bool failed);

    // After `finish`: status 413 when the cap was hit, nothing when the transfer failed, else the
    // answer with its bytes (never parsed as JSON).
    std::optional<HTTPResponse> response() const;

    bool receiveHead(const HTTPResponseHead& head) override;
    bool receiveBody(std::string_view bytes) override;

private:
    std::int64_t maximumBytes_;
    std::string data_;
    std::optional<HTTPResponseHead> head_;
    std::optional<std::int64_t> expectedLength_;
    bool tooLarge_ = false;
    bool transportFailed_ = false;
};
