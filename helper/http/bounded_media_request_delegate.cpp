// The size cap on media bodies, kept apart from the transfer so that every bounded download
// applies the same rules.

#include "http/bounded_media_request_delegate.h"

bool BoundedMediaRequestDelegate::acceptsExpectedLength(std::int64_t length) const {
    return length < 0 || length <= maximumBytes_;
}

bool BoundedMediaRequestDelegate::prepareExpectedLength(std::int64_t length) {
    expectedLength_ = length < 0 ? std::nullopt : std::optional<std::int64_t>(length);
    bool accepted = acceptsExpectedLength(length);
    if (!accepted) tooLarge_ = true;
    return accepted;
}

bool BoundedMediaRequestDelegate::accept(std::string_view chunk) {
    auto room = maximumBytes_ - static_cast<std::int64_t>(data_.size());
    if (!tooLarge_ && room >= static_cast<std::int64_t>(chunk.size())) {
        data_.append(chunk);
        return true;
    }
    tooLarge_ = true;
    data_.clear();
    return false;
}

void BoundedMediaRequestDelegate::finish(bool failed) {
    bool mismatch = expectedLength_ && *expectedLength_ != static_cast<std::int64_t>(data_.size());
    if (!tooLarge_ && (failed || mismatch)) {
        transportFailed_ = true;
        data_.clear();
    }
}

std::optional<HTTPResponse> BoundedMediaRequestDelegate::response() const {
    if (!head_) return std::nullopt;
    HTTPResponse response;
    response.headers = head_->headers;
    if (tooLarge_) {
        // The server's own status is not reported: the caller only needs to know the cap was hit.
        response.status = 413;
        return response;
    }
    if (transportFailed_) return std::nullopt;
    response.status = head_->status;
    response.data = data_;
    return response;
}

bool BoundedMediaRequestDelegate::receiveHead(const HTTPResponseHead& head) {
    head_ = head;
    return prepareExpectedLength(head.expectedLength);
}

bool BoundedMediaRequestDelegate::receiveBody(std::string_view bytes) { return accept(bytes); }
