// Media bytes from the local server (audio, thumbnails, previews) fetched with a hard size cap,
// so that a wrong or hostile answer cannot fill the helper's memory.

#include <algorithm>
#include <utility>

#include "http/bounded_media_request_delegate.h"
#include "http/http_transfer.h"
#include "http/listener_admission.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_endpoint.h"
#include "http/loopback_http.h"

std::optional<HTTPResponse> boundedMediaRequest(const KivControlHelper& helper, const std::string& path,
                                                const std::string& token, int timeout, std::int64_t maximumBytes) {
    const int port = loopbackAPIPort(helper.environment());
    auto url = loopback::url(port, path);
    if (!url) return std::nullopt;
    // The transfer connects by itself, so the listener is judged just before it starts.
    RequestHeaders headers{{kPairingTokenHeader, token}};
    if (!admitListener(port, headers)) return std::nullopt;

    // Redirects are answers here too (the transfer never follows one), so the token stays local.
    HTTPTransferRequest transfer{*url, "GET", std::move(headers), std::nullopt,
                                 std::max<double>(loopback::minimumRequestTimeout, timeout),
                                 timeout + loopback::extraWait};
    BoundedMediaRequestDelegate delegate(maximumBytes);
    auto end = performHTTPTransfer(transfer, delegate);
    if (end == HTTPTransferEnd::notSent || end == HTTPTransferEnd::gaveUp) return std::nullopt;
    delegate.finish(end == HTTPTransferEnd::failed);
    return delegate.response();
}
